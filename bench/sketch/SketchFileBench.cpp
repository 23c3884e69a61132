// The sketch file reader and writer and the visible-point gathering on a 1M-point sketch, each
// beside baselines in the same run: a plain iostream/strtod reader and an ostringstream writer
// of the same format (what the format is usually handled with), and raw from_chars / to_chars
// loops over the same numbers (the ceiling: number conversion with no structure at all).
#include <sketch/logic/PaintData.h>
#include <sketch/logic/SketchFile.h>

#include <benchmark/benchmark.h>

#include <PairedRun.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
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

// Positions on whole pixels as the brush stamps them, or anywhere between pixels (with
// fractional brush and port sizes) so that every number is read and written in full.
std::vector<PaintFrame> makeFrames(bool fractional) {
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
            if (fractional) {
                p.x += unit(random);
                p.y += unit(random);
                p.z = unit(random) - 0.5f;
                p.brushSize += 10 * unit(random);
                p.portWidth += unit(random);
                p.portHeight += unit(random);
            }
        }
    }
    return frames;
}

const std::vector<PaintFrame>& frames(bool fractional) {
    static const std::vector<PaintFrame> data[2] = {makeFrames(false), makeFrames(true)};
    return data[fractional];
}

const std::string& fileText(bool fractional) {
    static const std::array<std::string, 2> text = [] {
        std::array<std::string, 2> out;
        for (int f : {0, 1}) formatSketchFile(frames(f), out[f]);
        return out;
    }();
    return text[fractional];
}

bool fractional(const benchmark::State& state) {
    return state.range(0) != 0;
}

void dataSets(benchmark::internal::Benchmark* b) {
    b->ArgName("fractional")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}

// ---- Readers ----

void BM_ReadSketch(benchmark::State& state) {
    const std::string& text = fileText(fractional(state));
    for (auto _ : state) {
        std::vector<PaintFrame> read;
        parseSketchFile(text, read);
        benchmark::DoNotOptimize(read.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ReadSketch)->Apply(dataSets);

// The same format read the usual way: getline and strtod, atoi for the frame numbers.
void readWithIstream(std::istream& in, std::vector<PaintFrame>& read) {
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
    const std::string& text = fileText(fractional(state));
    for (auto _ : state) {
        std::vector<PaintFrame> read;
        std::istringstream in(text);
        readWithIstream(in, read);
        benchmark::DoNotOptimize(read.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ReadIstreamStrtod)->Apply(dataSets);

// Every line split out and converted with from_chars into a preallocated array, no structure.
void BM_ReadRawFromChars(benchmark::State& state) {
    const std::string& text = fileText(fractional(state));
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
BENCHMARK(BM_ReadRawFromChars)->Apply(dataSets);

// ---- Writers ----

void BM_WriteSketch(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        std::string text;
        formatSketchFile(frames(fractional(state)), text);
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_WriteSketch)->Apply(dataSets);

void writeWithOstream(std::ostream& out, const std::vector<PaintFrame>& frames) {
    out << sketchFileHeader();
    for (const PaintFrame& frame : frames) {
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
}

void BM_WriteOstringstream(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        std::ostringstream out;
        writeWithOstream(out, frames(fractional(state)));
        const std::string text = out.str();
        size = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_WriteOstringstream)->Apply(dataSets);

// The same eleven numbers per point through to_chars into a buffer sized once, no markers.
void BM_WriteRawToChars(benchmark::State& state) {
    std::vector<char> buffer(static_cast<std::size_t>(kPoints) * 11 * 16);
    std::size_t size = 0;
    for (auto _ : state) {
        char* out = buffer.data();
        char* const end = out + buffer.size();
        for (const PaintFrame& frame : frames(fractional(state))) {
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
BENCHMARK(BM_WriteRawToChars)->Apply(dataSets);

// ---- A real file on disk ----

// Saving and reading back a sketch file beside a scene, against file streams doing the same
// (ofstream with operator<<, ifstream with getline and strtod). Both must read the same frames.
void BM_FileOnDisk(benchmark::State& state) {
    const std::string ours = "/tmp/kt_bench_sketch.ktpaint";
    const std::string theirs = "/tmp/kt_bench_sketch_streams.ktpaint";
    ktPaintData data("benchDisk");
    const std::vector<PaintFrame>& source = frames(fractional(state));
    std::vector<PaintFrame> streamed;
    ktbench::runPaired(
        state, "ratio_vs_file_streams",
        [&] {
            data.frames = source;
            writeSketchFile(data, ours);
            data.clearFrames();
            readSketchFile(ours, {true, true, ours}, "benchDisk");
            benchmark::DoNotOptimize(data.frames.data());
        },
        [&] {
            {
                std::ofstream out(theirs, std::ios::binary);
                writeWithOstream(out, source);
            }
            std::ifstream in(theirs, std::ios::binary);
            streamed.clear();
            readWithIstream(in, streamed);
            benchmark::DoNotOptimize(streamed.data());
        });
    bool same = data.frames.size() == streamed.size();
    for (std::size_t f = 0; same && f < streamed.size(); ++f) {
        same = data.frames[f].points.size() == streamed[f].points.size();
        for (std::size_t i = 0; same && i < streamed[f].points.size(); ++i) {
            const PaintPoint& a = data.frames[f].points[i];
            const PaintPoint& b = streamed[f].points[i];
            same = a.x == b.x && a.y == b.y && a.z == b.z && a.color == b.color &&
                   a.brushSize == b.brushSize;
        }
    }
    std::remove(ours.c_str());
    std::remove(theirs.c_str());
    if (!same) state.SkipWithError("the reader and the stream reader disagree");
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_FileOnDisk)->Apply(dataSets)->UseManualTime();

// ---- Gathering for the draw call ----

void BM_GatherVisiblePoints(benchmark::State& state) {
    ktPaintData data("bench");
    data.frames = frames(false);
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
    const std::vector<PaintFrame> source = frames(false);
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
