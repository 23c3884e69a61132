// The cursor a tool context shows over the viewport: one of the package's named cursors, or
// one read from a file.
#pragma once

#include <maya/MString.h>
#include <maya/MTypes.h>

class OPENMAYA_EXPORT MCursor {
  public:
    MCursor() = default;
    explicit MCursor(const MString& fileName) : m_name(fileName) {}
    bool operator==(const MCursor& other) const { return m_name == other.m_name; }
    bool operator!=(const MCursor& other) const { return !(*this == other); }
    /// What the host calls the cursor ("pencilCursor", or the file name).
    MString hostName() const { return m_name; }

    static const MCursor defaultCursor;
    static const MCursor crossHairCursor;
    static const MCursor doubleCrossHairCursor;
    static const MCursor editCursor;
    static const MCursor pencilCursor;
    static const MCursor handCursor;

  private:
    MString m_name = "defaultCursor";
};
