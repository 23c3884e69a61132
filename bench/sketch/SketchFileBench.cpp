// The sketch file reader and writer and the visible-point gathering on a 1M-point sketch, each
// beside baselines in the same run: a plain iostream/strtod reader and an ostringstream writer
// of the same format (what the format is usually handled with), and raw from_chars / to_chars
// loops over the same numbers (the ceiling: number conversion with no structure at all).
#include <sketch/logic/PaintData.h>
#include <sketch/logic/SketchFile.h>

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kt::sketch;

constexpr int kFrames = 100;
constexpr int kPointsPerFrame = 10000;
constexpr std::int64_t kPoints = std::int64_t{kFrames} * kPointsPerFrame;

std::vector<PaintFrame> makeFrames() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> column(1, 960);
    std::uniform_int_distribution<int> row(1, 540);
    std::vector<PaintFrame> frames(kFrames);
    for (int f = 0; f < kFrames; ++f) {
        frames[f].frame = f + 1;
        frames[f].points.resize(kPointsPerFrame);
        for (PaintPoint& p : frames[f].points) {
            p.color = {unit(random), unit(random), unit(random), 1.0f / (1 + f % 3)};
            p.brushSize = 3.0f;
            p.portWidth = 960.0f;
            p.portHeight = 540.0f;
            p.x = static_cast<float>(column(random));
            p.y = static_cast<float>(row(random));
        }
    }
    return frames;
}

const std::vector<PaintFrame>& frames() {
    static const std::vector<PaintFrame> data = makeFrames();
    return data;
}

const std::string& fileText() {
    static const std::string text = [] {
        std::string out;
        formatSketchFile(frames(), out);
        return out;
    }();
    return text;
}

// ---- Readers ----

void BM_ReadSketch(benchmark::State& state) {
    const std::string& text = fileText();
    for (auto _ : state) {
        std::vector<PaintFrame> read;
        parseSketchFile(text, read);
        benchmark::DoNotOptimize(read.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ReadSketch)->Unit(benchmark::kMillisecond);

// The same format read the usual way: getline and strtod, atoi for the frame numbers.
void readWithIstream(const std::string& text, std::vector<PaintFrame>& read) {
    std::istringstream in(text);
    std::string line;
    bool pending = false;
    while (pending || std::getline(in, line)) {
        pending = false;
        if (line != "###PointFrame###") continue;
        PaintFrame frame;
        std::getline(in, line);
        frame.frame = std::atoi(line.c_str());
        std::getline(in, line);
        frame.reserved = std::atoi(line.c_str());
        while (std::getline(in, line)) {
            if (line != "###Point###") {
                pending = line == "###PointFrame###";
                break;
            }
            PaintPoint p;
            float* fields[8] = {&p.color[0], &p.color[1],  &p.color[2],  &p.color[3],
                                &p.reserved, &p.brushSize, &p.portWidth, &p.portHeight};
            for (float* field : fields) {
                std::getline(in, line);
                *field = static_cast<float>(std::strtod(line.c_str(), nullptr));
            }
            std::getline(in, line);
            char* end = nullptr;
            p.x = static_cast<float>(std::strtod(line.c_str(), &end));
            p.y = static_cast<float>(std::strtod(end + 1, &end));
            p.z = static_cast<float>(std::strtod(end + 1, &end));
            frame.points.push_back(p);
        }
        read.push_back(std::move(frame));
    }
}

void BM_ReadIstreamStrtod(benchmark::State& state) {
    const std::string& text = fileText();
    for (auto _ : state) {
        std::vector<PaintFrame> read;
        readWithIstream(text, read);
        benchmark::DoNotOptimize(read.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ReadIstreamStrtod)->Unit(benchmark::kMillisecond);

// Every line split out and converted with from_chars into a preallocated array, no structure.
void BM_ReadRawFromChars(benchmark::State& state) {
    const std::string& text = fileText();
    std::vector<float> numbers(static_cast<std::size_t>(kPoints) * 11 + 1000);
    for (auto _ : state) {
        const char* at = text.data();
        const char* const end = at + text.size();
        std::size_t count = 0;
        while (at < end) {
            const auto* feed = static_cast<const char*>(std::memchr(at, '\n', end - at));
            const char* lineEnd = feed ? feed : end;
            for (const char* field = at; field < lineEnd;) {
                float value = 0.0f;
                const char* next = std::from_chars(field, lineEnd, value).ptr;
                if (next != field && count < numbers.size()) numbers[count++] = value;
                field = next + 1;  // over the separator, or the text that is no number
            }
            at = lineEnd + 1;
        }
        benchmark::DoNotOptimize(numbers.data());
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ReadRawFromChars)->Unit(benchmark::kMillisecond);

// ---- Writers ----

void BM_WriteSketch(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text;
        formatSketchFile(frames(), text);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_WriteSketch)->Unit(benchmark::kMillisecond);

void BM_WriteOstringstream(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        std::ostringstream out;
        out << sketchFileHeader();
        for (const PaintFrame& frame : frames()) {
            out << "###PointFrame###\n" << frame.frame << '\n' << frame.reserved << '\n';
            for (const PaintPoint& p : frame.points) {
                out << "###Point###\n";
                for (float c : p.color) out << c << '\n';
                out << p.reserved << '\n'
                    << static_cast<int>(p.brushSize) << '\n'
                    << static_cast<int>(p.portWidth) << '\n'
                    << static_cast<int>(p.portHeight) << '\n'
                    << p.x << ',' << p.y << ',' << p.z << ";\n";
            }
        }
        const std::string text = out.str();
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_WriteOstringstream)->Unit(benchmark::kMillisecond);

// The same eleven numbers per point through to_chars into a buffer sized once, no markers.
void BM_WriteRawToChars(benchmark::State& state) {
    std::vector<char> buffer(static_cast<std::size_t>(kPoints) * 11 * 16);
    std::size_t size = 0;
    for (auto _ : state) {
        char* out = buffer.data();
        char* const end = out + buffer.size();
        for (const PaintFrame& frame : frames()) {
            for (const PaintPoint& p : frame.points) {
                for (float c : p.color) {
                    out = std::to_chars(out, end, c, std::chars_format::general, 6).ptr;
                    *out++ = '\n';
                }
                out = std::to_chars(out, end, p.reserved, std::chars_format::general, 6).ptr;
                *out++ = '\n';
                for (float v : {p.brushSize, p.portWidth, p.portHeight}) {
                    out = std::to_chars(out, end, static_cast<int>(v)).ptr;
                    *out++ = '\n';
                }
                for (float v : {p.x, p.y, p.z}) {
                    out = std::to_chars(out, end, v, std::chars_format::general, 6).ptr;
                    *out++ = ',';
                }
                *out++ = '\n';
            }
        }
        size = static_cast<std::size_t>(out - buffer.data());
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_WriteRawToChars)->Unit(benchmark::kMillisecond);

// ---- Gathering for the draw call ----

void BM_GatherVisiblePoints(benchmark::State& state) {
    ktPaintData data("bench");
    data.frames = frames();
    OnionSettings settings;
    settings.permanent = true;
    settings.viewRelative = true;
    VisiblePoints out;
    for (auto _ : state) {
        data.gatherVisiblePoints(50, settings, 1920, 1080, out);
        benchmark::DoNotOptimize(out.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_GatherVisiblePoints)->Unit(benchmark::kMillisecond);

// A plain copy of positions and colours into the same reused arrays: the memory traffic alone.
void BM_GatherPlainCopy(benchmark::State& state) {
    const std::vector<PaintFrame> source = frames();
    VisiblePoints out;
    for (auto _ : state) {
        out.vertices.resize(static_cast<std::size_t>(kPoints));
        out.colors.resize(static_cast<std::size_t>(kPoints));
        std::size_t next = 0;
        for (const PaintFrame& frame : source) {
            for (const PaintPoint& p : frame.points) {
                out.vertices[next] = Float3{p.x, p.y, p.z};
                out.colors[next] = p.color;
                ++next;
            }
        }
        benchmark::DoNotOptimize(out.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_GatherPlainCopy)->Unit(benchmark::kMillisecond);

}  // namespace
