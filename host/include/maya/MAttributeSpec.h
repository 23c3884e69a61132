// One attribute of a component name: its name and indices ("vtx[0:4]").
#pragma once

#include <maya/MAttributeIndex.h>
#include <maya/MString.h>

#include <vector>

class OPENMAYA_EXPORT MAttributeSpec {
  public:
    MAttributeSpec() = default;
    explicit MAttributeSpec(const MString& name) : m_name(name) {}

    MString name() const { return m_name; }
    int dimensions() const { return static_cast<int>(m_indices.size()); }
    void setName(const MString& name) { m_name = name; }
    void setDimensions(int count) { m_indices.resize(count < 0 ? 0 : static_cast<size_t>(count)); }
    /// The index of dimension `i`; the caller keeps it below dimensions().
    MAttributeIndex operator[](int i) const { return m_indices[static_cast<size_t>(i)]; }
    MAttributeIndex& operator[](int i) { return m_indices[static_cast<size_t>(i)]; }

  private:
    MString m_name;
    std::vector<MAttributeIndex> m_indices;
};
