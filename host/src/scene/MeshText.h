// A mesh's own geometry as scene files hold it: points (.vt), edges (.ed, two vertices and
// a smoothing flag), faces as signed edge lists with UV ids (.fc, "polyFaces") and the UV
// set (.uvst[0].uvsp). Host-free: plain arrays in, text out, and back.
#pragma once

#include "scene/SceneText.h"

#include <string>
#include <vector>

namespace kthost::scene {

struct MeshArrays {
    std::vector<double> points;  // x y z per vertex
    std::vector<int> counts;     // vertices per polygon
    std::vector<int> connects;   // vertex of every face-vertex
    std::vector<float> uvs;      // u v per UV
    std::vector<int> uvIds;      // UV of every face-vertex; empty: none assigned
};

/// Appends the setAttr lines of a mesh's geometry.
void writeMesh(std::string& out, const MeshArrays& mesh);

/// Gathers the geometry setAttr statements of one mesh node, then turns them into arrays.
class MeshReader {
public:
    /// True when `attribute` (the plug text after the dot, indices removed) is geometry this
    /// reader takes.
    static bool takes(std::string_view attribute);
    /// Reads the values of one statement for `attribute` with range [first, last].
    bool read(Lexer& lexer, Token& token, std::string_view attribute, long long first, long long last,
              std::string& error);
    bool empty() const { return !m_any; }
    /// The mesh; false with `error` when faces name missing edges or UVs.
    bool finish(MeshArrays& mesh, std::string& error) const;

private:
    bool m_any = false;
    std::vector<double> m_points;
    std::vector<int> m_edges;  // v0 v1 per edge
    std::vector<float> m_uvs;
    std::vector<int> m_faceEdges, m_faceCounts, m_faceUvs;  // per face-vertex / per face
    std::vector<bool> m_faceHasUvs;
};

}  // namespace kthost::scene
