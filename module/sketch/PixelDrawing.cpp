/*
 * Brackets pixel drawing in GL. A SavedDrawState is made before any state changes, the projection
 * is pushed, the drawing done, the projection popped and `restore` called; there is no destructor
 * that restores on its own.
 */
#include "sketch/PixelDrawing.h"

#include <GL/glu.h>

namespace kt::sketch {
namespace {

void setEnabled(GLenum capability, GLboolean enabled) {
    if (enabled) glEnable(capability);
    else glDisable(capability);
}

}  // namespace

SavedDrawState::SavedDrawState()
    : m_depthTest(glIsEnabled(GL_DEPTH_TEST)),
      m_logicOp(glIsEnabled(GL_COLOR_LOGIC_OP)),
      m_lineStipple(glIsEnabled(GL_LINE_STIPPLE)) {
    glGetFloatv(GL_LINE_WIDTH, &m_lineWidth);
}

void SavedDrawState::restore() const {
    setEnabled(GL_COLOR_LOGIC_OP, m_logicOp);
    setEnabled(GL_DEPTH_TEST, m_depthTest);
    setEnabled(GL_LINE_STIPPLE, m_lineStipple);
    glLineWidth(m_lineWidth);
}

void pushPixelProjection(int width, int height) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.375f, 0.375f, 0);
}

void popPixelProjection() {
    // glPopMatrix acts on the current matrix mode, so the model-view stack is selected first.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

}  // namespace kt::sketch
