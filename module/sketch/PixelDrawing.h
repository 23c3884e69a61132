// The GL state the sketch's drawing changes and puts back, and the pixel projection it draws
// in: the node's post-render drawing and the tool's drag pixels share both.
#pragma once

#include <GL/gl.h>

namespace kt::sketch {

/// The line width and the enable states of depth test, colour logic op and line stipple, as
/// they were when made; `restore` puts them back.
class SavedDrawState {
  public:
    SavedDrawState();
    void restore() const;

  private:
    GLfloat m_lineWidth = 1;
    GLboolean m_depthTest, m_logicOp, m_lineStipple;
};

/// Pushes the model-view matrix and loads a projection of `width` x `height` port pixels,
/// offset by 0.375 so that whole positions land on pixel centres. The projection is replaced,
/// not saved; `popPixelProjection` pops the model-view matrix.
void pushPixelProjection(int width, int height);
void popPixelProjection();

}  // namespace kt::sketch
