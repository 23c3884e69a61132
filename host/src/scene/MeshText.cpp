#include "scene/MeshText.h"

#include <algorithm>

namespace kthost::scene {

namespace {

// Edges of the polygons, each once, found through buckets by lower vertex (no hashing, so
// a million-vertex mesh costs a few linear passes). faceEdges gets the signed edge of
// every face-vertex: e when it runs from the edge's first vertex, -(e + 1) when reversed.
void buildEdges(const MeshArrays& mesh, std::vector<int>& edges, std::vector<int>& faceEdges) {
    const size_t vertexCount = mesh.points.size() / 3;
    const size_t n = mesh.connects.size();
    std::vector<int> to(n);  // the vertex each face-vertex's edge runs to
    for (size_t f = 0, o = 0; f < mesh.counts.size(); o += mesh.counts[f++])
        for (int k = 0; k < mesh.counts[f]; ++k) to[o + k] = mesh.connects[o + (k + 1) % mesh.counts[f]];
    std::vector<int> start(vertexCount + 2, 0);
    for (size_t fv = 0; fv < n; ++fv) ++start[std::min(mesh.connects[fv], to[fv]) + 2];
    for (size_t v = 0; v < vertexCount; ++v) start[v + 2] += start[v + 1];
    struct Entry {
        int upper, faceVertex, id;
    };
    std::vector<Entry> bucket(n);
    for (size_t fv = 0; fv < n; ++fv) {
        const int a = mesh.connects[fv], b = to[fv];
        bucket[start[std::min(a, b) + 1]++] = {std::max(a, b), static_cast<int>(fv), -1};
    }
    // start[v] is now where vertex v's bucket begins, start[v + 1] where it ends.
    faceEdges.assign(n, 0);
    edges.clear();
    edges.reserve(n);
    for (size_t v = 0; v < vertexCount; ++v) {
        for (int b = start[v]; b < start[v + 1]; ++b) {
            Entry& entry = bucket[b];
            for (int c = start[v]; c < b && entry.id < 0; ++c)
                if (bucket[c].upper == entry.upper) entry.id = bucket[c].id;
            if (entry.id < 0) {
                entry.id = static_cast<int>(edges.size() / 2);
                edges.push_back(static_cast<int>(v));
                edges.push_back(entry.upper);
            }
            faceEdges[entry.faceVertex] =
                mesh.connects[entry.faceVertex] == static_cast<int>(v) ? entry.id : -(entry.id + 1);
        }
    }
}

void appendRangeHead(NumberSink& out, const char* name, size_t count) {
    out.text("\tsetAttr -s ");
    out.number(count);
    out.text(" \".");
    out.text(name);
    out.text("[0:");
    out.number(count - 1);
    out.text("]\"");
}

// A new line every `perLine` values, as the package wraps long arrays.
void separator(NumberSink& out, size_t i, size_t perLine) {
    if (i % perLine == 0) out.text("\n\t\t");
    else out.put(' ');
}

}  // namespace

void writeMesh(std::string& text, const MeshArrays& mesh) {
    std::vector<int> edges, faceEdges;
    buildEdges(mesh, edges, faceEdges);
    NumberSink out(text);
    const size_t uvCount = mesh.uvs.size() / 2;
    out.text("\tsetAttr \".uvst[0].uvsn\" -type \"string\" \"map1\";\n");
    if (uvCount) {
        appendRangeHead(out, "uvst[0].uvsp", uvCount);
        out.text(" -type \"float2\"");
        for (size_t i = 0; i < mesh.uvs.size(); ++i) {
            separator(out, i, 8);
            out.number(mesh.uvs[i]);
        }
        out.text(";\n");
    }
    out.text("\tsetAttr \".cuvs\" -type \"string\" \"map1\";\n");
    if (const size_t vertexCount = mesh.points.size() / 3) {
        appendRangeHead(out, "vt", vertexCount);
        for (size_t i = 0; i < mesh.points.size(); ++i) {
            separator(out, i, 6);
            out.number(mesh.points[i]);
        }
        out.text(";\n");
    }
    if (!edges.empty()) {
        appendRangeHead(out, "ed", edges.size() / 2);
        for (size_t e = 0; e < edges.size(); e += 2) {
            separator(out, e, 10);
            out.number(edges[e]);
            out.put(' ');
            out.number(edges[e + 1]);
            out.text(" 0");
        }
        out.text(";\n");
    }
    if (mesh.counts.empty()) return;
    appendRangeHead(out, "fc", mesh.counts.size());
    out.text(" -type \"polyFaces\"");
    for (size_t f = 0, o = 0; f < mesh.counts.size(); o += mesh.counts[f++]) {
        const int count = mesh.counts[f];
        out.text("\n\t\tf ");
        out.number(count);
        for (int k = 0; k < count; ++k) (out.put(' '), out.number(faceEdges[o + k]));
        if (mesh.uvIds.empty() || mesh.uvIds[o] < 0) continue;
        out.text("\n\t\tmu 0 ");
        out.number(count);
        for (int k = 0; k < count; ++k) (out.put(' '), out.number(mesh.uvIds[o + k]));
    }
    out.text(";\n");
}

bool MeshReader::takes(std::string_view a) {
    return a == "vt" || a == "vrts" || a == "ed" || a == "edge" || a == "fc" || a == "face" ||
           a == "uvst.uvsp" || a == "uvSet.uvSetPoints" || a == "uvst.uvsn" || a == "uvSet.uvSetName" ||
           a == "cuvs" || a == "currentUVSet";
}

namespace {

template <typename T>
bool readNumber(Lexer& lexer, Token& token, T& out, std::string& error) {
    if (token.kind != Token::Word) {
        error = "Not enough data was provided.";
        return false;
    }
    bool ok;
    if constexpr (std::is_integral_v<T>) {
        long long x = 0;
        ok = parseNumber(token.text, x) && x >= INT32_MIN && x <= INT32_MAX;
        out = static_cast<T>(x);
    } else {
        ok = parseNumber(token.text, out);
    }
    if (!ok) error = "Error reading data element: " + std::string(token.text);
    token = lexer.next();
    return ok;
}

// Element i of an array read so far: a file may rewrite or extend it, never leave a gap (so
// memory follows what the file holds, whatever index it names).
template <typename T>
T* element(std::vector<T>& values, long long i, size_t width, std::string& error) {
    const size_t count = values.size() / width;
    if (i < 0 || static_cast<size_t>(i) > count) {
        error = "the element index " + std::to_string(i) + " leaves a gap after " + std::to_string(count) + " elements";
        return nullptr;
    }
    if (static_cast<size_t>(i) == count) values.resize(values.size() + width);
    return values.data() + static_cast<size_t>(i) * width;
}

}  // namespace

bool MeshReader::read(Lexer& lexer, Token& token, std::string_view a, long long first, long long last,
                      std::string& error) {
    m_any = true;
    if (a == "uvst.uvsn" || a == "uvSet.uvSetName" || a == "cuvs" || a == "currentUVSet") {
        while (token.kind == Token::Word || token.kind == Token::String) token = lexer.next();
        return true;
    }
    if (first < 0) first = last = 0;
    if (a == "fc" || a == "face") {
        while (token.kind == Token::Word) {
            const std::string_view tag = token.text;
            token = lexer.next();
            int count = 0;
            if (tag == "f") {
                if (!readNumber(lexer, token, count, error)) return false;
                if (count < 0) return (error = "a face has a negative size", false);
                m_faceCounts.push_back(count);
                m_faceHasUvs.push_back(false);
                for (int k = 0; k < count; ++k) {
                    int e;
                    if (!readNumber(lexer, token, e, error)) return false;
                    m_faceEdges.push_back(e);
                }
            } else if (tag == "mu") {
                int set = 0;
                if (!readNumber(lexer, token, set, error) || !readNumber(lexer, token, count, error)) return false;
                if (m_faceCounts.empty() || count != m_faceCounts.back())
                    return (error = "UV ids that do not match their face", false);
                for (int k = 0; k < count; ++k) {
                    int id;
                    if (!readNumber(lexer, token, id, error)) return false;
                    if (set == 0) m_faceUvs.push_back(id);
                }
                if (set == 0) m_faceHasUvs.back() = true;
            } else if (tag == "mc" || tag == "fc") {
                if (tag == "mc" && !readNumber(lexer, token, count, error)) return false;
                if (!readNumber(lexer, token, count, error)) return false;
                for (int k = 0; k < count; ++k) {
                    int id;
                    if (!readNumber(lexer, token, id, error)) return false;
                }
            } else {
                error = "faces with '" + std::string(tag) + "' entries are not supported";
                return false;
            }
        }
        return true;
    }
    for (long long i = first; i <= last; ++i) {
        if (a == "vt" || a == "vrts") {
            double* p = element(m_points, i, 3, error);
            if (!p) return false;
            for (int k = 0; k < 3; ++k)
                if (!readNumber(lexer, token, p[k], error)) return false;
        } else if (a == "ed" || a == "edge") {
            int* e = element(m_edges, i, 2, error);
            int smooth;
            if (!e || !readNumber(lexer, token, e[0], error) || !readNumber(lexer, token, e[1], error) ||
                !readNumber(lexer, token, smooth, error))
                return false;
        } else {
            float* uv = element(m_uvs, i, 2, error);
            if (!uv || !readNumber(lexer, token, uv[0], error) || !readNumber(lexer, token, uv[1], error))
                return false;
        }
    }
    return true;
}

bool MeshReader::finish(MeshArrays& mesh, std::string& error) const {
    mesh = MeshArrays();
    mesh.points = m_points;
    mesh.counts = m_faceCounts;
    mesh.uvs = m_uvs;
    const int edgeCount = static_cast<int>(m_edges.size() / 2);
    mesh.connects.reserve(m_faceEdges.size());
    for (int e : m_faceEdges) {
        const int edge = e >= 0 ? e : -(e + 1);
        if (edge >= edgeCount) {
            error = "a face names the edge " + std::to_string(edge) + " of " + std::to_string(edgeCount);
            return false;
        }
        mesh.connects.push_back(m_edges[2 * edge + (e >= 0 ? 0 : 1)]);
    }
    const bool anyUvs = std::find(m_faceHasUvs.begin(), m_faceHasUvs.end(), true) != m_faceHasUvs.end();
    if (!anyUvs) return true;
    mesh.uvIds.reserve(m_faceEdges.size());
    size_t next = 0;
    for (size_t f = 0; f < m_faceCounts.size(); ++f)
        for (int k = 0; k < m_faceCounts[f]; ++k) mesh.uvIds.push_back(m_faceHasUvs[f] ? m_faceUvs[next++] : -1);
    return true;
}

}  // namespace kthost::scene
