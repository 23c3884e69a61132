// The geometry a draw request hands to its UI class's draw (not owned).
#pragma once

#include <maya/MTypes.h>

class OPENMAYA_EXPORT MDrawData {
  public:
    MDrawData() = default;
    void* geometry() const { return m_geometry; }

  private:
    friend class MPxSurfaceShapeUI;
    void* m_geometry = nullptr;
};
