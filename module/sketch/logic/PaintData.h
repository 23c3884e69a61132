// Sketch data: the painted frames of one sketch node, the working pixel canvas the tool paints
// into, the tool's per-stroke scratch lists and the captured viewport background. Host-free:
// the node, the tool and the context command hand in frame numbers, viewport sizes and pixel
// buffers as plain values, and find the data by node name through the registry below.
// Everything here runs on the host's main thread; nothing is locked.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kt::sketch {

/// One painted pixel: eleven floats in this order, the order the sketch file maps field by field.
struct PaintPoint {
    std::array<float, 4> color{};  // r, g, b, a; a > 0 marks a painted pixel
    float brushSize = 0.0f;
    float reserved = 0.0f;  // carried through files, never interpreted
    float portWidth = 0.0f;
    float portHeight = 0.0f;
    float x = 0.0f;  // pixel column, origin at the viewport's left edge
    float y = 0.0f;  // pixel row, origin at the viewport's bottom edge
    float z = 0.0f;
};
static_assert(sizeof(PaintPoint) == 11 * sizeof(float), "PaintPoint is eleven packed floats");

/// The drawing of one frame.
struct PaintFrame {
    std::int32_t reserved = 0;  // carried through files, never interpreted
    std::int32_t frame = 0;
    std::vector<PaintPoint> points;
};

/// A packed float triple, laid out as OpenGL vertex arrays expect.
struct Float3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
static_assert(sizeof(Float3) == 3 * sizeof(float), "Float3 is three packed floats");

using Rgba = std::array<float, 4>;
using Rgb = std::array<float, 3>;

/// What `storeCanvas` puts into every point besides the painted cell's colour and position.
struct FrameTemplate {
    float brushSize = 0.0f;
    float portWidth = 0.0f;
    float portHeight = 0.0f;
    float pointReserved = 0.0f;
    std::int32_t frameReserved = 0;  // used only when a new frame is appended
};

/// The sketch node's display settings that decide which frames are drawn and how faded.
struct OnionSettings {
    bool onionEnable = false;
    std::int32_t onionBefore = 2;
    std::int32_t onionAfter = 2;
    double onionMult = 1.0;
    bool permanent = false;
    bool viewRelative = false;
};

/// Vertices and colours ready for one vertex-array draw call; element i of each belongs together.
struct VisiblePoints {
    std::vector<Float3> vertices;
    std::vector<Rgba> colors;
};

/// Largest canvas column or row. Positions read from files beyond it (or below 1, or not
/// finite) stay in their frame but never size the canvas, so a file cannot demand unbounded memory.
constexpr int kMaxCanvasCoordinate = 65535;

/// The frame number of a time value: truncated toward zero, NaN as 0, saturated to int32.
std::int32_t frameFromTime(double timeValue);

class ktPaintData {
  public:
    /// An empty sketch registered under `name` at once; `needsCanvasReload` starts true.
    explicit ktPaintData(std::string name);
    /// Drops this object's registry entry if it still has one, so no dangling entry remains.
    ~ktPaintData();
    ktPaintData(const ktPaintData&) = delete;
    ktPaintData& operator=(const ktPaintData&) = delete;

    /// The registry key, fixed at construction.
    const std::string& name() const { return name_; }

    // Frame edits. Each acts on every frame carrying the number; others keep their order.

    /// Removes every frame and empties `dragPixels`; the canvas stays as it is.
    void clearFrames();
    /// Removes every frame numbered `frame`.
    void removeFrame(std::int32_t frame);
    /// Drops the last point of every frame numbered `frame` that has one.
    void removeLastPoint(std::int32_t frame);
    /// Renumbers every frame numbered `frame` to `frame + offset` (saturated to int32), in place,
    /// without merging into frames that already carry the new number.
    void shiftFrame(std::int32_t frame, std::int32_t offset);

    // Canvas: column index = x, cell index = y; a cell with alpha 0 is empty.

    /// Rebuilds the canvas from every frame numbered `frame` and clears `needsCanvasReload`.
    /// Points outside 1 ... kMaxCanvasCoordinate stay in their frame but are not placed.
    void reloadCanvas(std::int32_t frame);
    /// Stores `cell` at (x, y), growing the canvas as needed. Returns false and changes
    /// nothing when x or y lies outside 1 ... kMaxCanvasCoordinate.
    bool paintCell(int x, int y, const PaintPoint& cell);
    /// Makes the painted cells (alpha > 0), column by column and row by row, the points of every
    /// frame numbered `frame`, or of a new frame appended at the end when none carries it.
    void storeCanvas(std::int32_t frame, const FrameTemplate& pointTemplate);
    /// The canvas as it stands: one vector of cells per column.
    const std::vector<std::vector<PaintPoint>>& canvas() const { return canvas_; }
    /// The cell at (x, y), or null when the canvas does not reach it.
    const PaintPoint* cellAt(int x, int y) const;

    /// Fills `out` (emptied first) with the visible frames' points, writing each drawn point's
    /// fade factor into its stored alpha. `viewportWidth` and `viewportHeight` scale points whose
    /// frame recorded a positive, finite port size when `viewRelative` is set.
    void gatherVisiblePoints(std::int32_t currentFrame, const OnionSettings& settings,
                             int viewportWidth, int viewportHeight, VisiblePoints& out);

    /// The captured background colour under (x, y) for a viewport `viewportWidth` pixels wide:
    /// the triple at (Y * width + X) * 3, X and Y the whole parts of x and y, whenever that lies
    /// inside the buffer; beyond it the nearest captured pixel; black when nothing usable was
    /// captured.
    Rgb backgroundColor(float x, float y, int viewportWidth) const;

    std::vector<PaintFrame> frames;  // finished frames, in the order first stored or read
    std::vector<Float3> strokePath;  // cursor positions of the current stroke
    std::vector<Float3> dragPixels;  // pixels stamped by the latest drag event
    std::vector<float> background;   // RGB per pixel, bottom row first, left to right
    bool backgroundCaptured = false;
    bool needsCanvasReload = true;
    bool resetPaintModePending = false;

  private:
    PaintPoint& growCanvasTo(int x, int y);

    const std::string name_;
    std::vector<std::vector<PaintPoint>> canvas_;
};

/// Every live `ktPaintData` in registration order (non-owning).
const std::vector<ktPaintData*>& paintDataRegistry();

/// The first registered sketch data whose name equals `name` exactly, or null.
ktPaintData* findPaintData(const std::string& name);

/// Removes the first registry entry named `name`, keeping the others' order; the object itself
/// is not destroyed. Unknown names are ignored.
void unregisterPaintData(const std::string& name);

}  // namespace kt::sketch
