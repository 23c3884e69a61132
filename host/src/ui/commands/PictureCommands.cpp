// refresh, playblast and hostSnapshot: redrawing panels and saving or probing what they show;
// hostContactSheet: saved pictures laid out on one sheet.
#include "ui/commands/UiCommands.h"

#include "ui/CameraView.h"
#include "ui/viewport/ContactSheet.h"
#include "ui/viewport/GlViewport.h"
#include "ui/viewport/PngFile.h"
#include "ui/viewport/SceneDrawing.h"

#include <maya/MAnimControl.h>
#include <maya/MDoubleArray.h>
#include <maya/MGlobal.h>
#include <maya/MStringArray.h>
#include <maya/MTime.h>

#include <cmath>
#include <cstdio>

namespace kthost {

namespace {

bool viewportOn() {
    return GlViewport::instance().isOpen();
}

// refresh [-force] [-currentView]: redraws every panel, or the one with the focus. Without
// a viewport (batch) there is nothing to redraw.
class RefreshCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-f", "-force");
        s.addFlag("-cv", "-currentView");
        s.addFlag("-su", "-suspend", MSyntax::kBoolean);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        if (!viewportOn()) return MS::kSuccess;
        std::string why;
        if (args.isFlagSet("-cv")) {
            Panel* focus = Panels::instance().focus();
            if (focus && !redrawPanel(*focus, why)) return error("refresh: " + why);
            return MS::kSuccess;
        }
        for (const auto& p : Panels::instance().all())
            if (!redrawPanel(*p, why)) return error("refresh: " + why);
        return MS::kSuccess;
    }
};

std::string frameFile(const std::string& base, long frame) {
    char number[32];
    std::snprintf(number, sizeof number, ".%04ld.png", frame);
    return base + number;
}

// Puts a panel's port size and the current time back however the playblast ends.
class PlayblastScope {
  public:
    explicit PlayblastScope(Panel& panel)
        : m_panel(panel), m_width(panel.width), m_height(panel.height), m_time(MAnimControl::currentTime()) {}
    ~PlayblastScope() {
        m_panel.width = m_width;
        m_panel.height = m_height;
        MAnimControl::setCurrentTime(m_time);
    }

  private:
    Panel& m_panel;
    int m_width, m_height;
    MTime m_time;
};

// playblast -format image -filename F [-startTime S] [-endTime E] [-widthHeight W H]
// [-percent P] [-viewer 0]: draws the panel with the focus at each whole frame from S to E
// (the playback range by default) at W x H scaled by P percent (50 by default, as the
// package has it) and writes F.####.png; returns "F.####.png".
class PlayblastCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-fmt", "-format", MSyntax::kString);
        s.addFlag("-c", "-compression", MSyntax::kString);
        s.addFlag("-f", "-filename", MSyntax::kString);
        s.addFlag("-st", "-startTime", MSyntax::kDouble);
        s.addFlag("-et", "-endTime", MSyntax::kDouble);
        s.addFlag("-wh", "-widthHeight", MSyntax::kLong, MSyntax::kLong);
        s.addFlag("-p", "-percent", MSyntax::kLong);
        s.addFlag("-v", "-viewer", MSyntax::kBoolean);
        s.addFlag("-fo", "-forceOverwrite");
        s.addFlag("-os", "-offScreen");
        s.addFlag("-orn", "-showOrnaments", MSyntax::kBoolean);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        if (!viewportOn()) return error("playblast: the viewport is off; playblast needs the interactive host");
        if (args.isFlagSet("-fmt") && args.flagArgumentString("-fmt", 0) != "image")
            return error("playblast: only -format image (PNG frames) is available here");
        if (args.isFlagSet("-c") && args.flagArgumentString("-c", 0) != "png")
            return error("playblast: only -compression png is available here");
        if (!args.isFlagSet("-f")) return error("playblast: name the frames with -filename");
        const std::string base = args.flagArgumentString("-f", 0).str();
        Panel* panel = Panels::instance().focus();
        if (!panel) return error("playblast: no panel has the focus");
        int width = panel->width, height = panel->height, percent = 50;
        if (args.isFlagSet("-wh")) {
            width = args.flagArgumentInt("-wh", 0);
            height = args.flagArgumentInt("-wh", 1);
            if (width <= 0 || height <= 0)
                return error("playblast: -widthHeight must be positive (" + std::to_string(width) +
                             " x " + std::to_string(height) + ")");
        }
        if (args.isFlagSet("-p")) percent = args.flagArgumentInt("-p", 0);
        if (percent < 1 || percent > 100) return error("playblast: -percent must be 1 to 100");
        width = std::max(1, width * percent / 100);
        height = std::max(1, height * percent / 100);
        double start = MAnimControl::minTime().as(MTime::uiUnit());
        double end = MAnimControl::maxTime().as(MTime::uiUnit());
        if (args.isFlagSet("-st")) start = args.flagArgumentDouble("-st", 0);
        if (args.isFlagSet("-et")) end = args.flagArgumentDouble("-et", 0);
        if (start > end)
            return error("playblast: the start time " + MString().set(start).str() +
                         " lies after the end time " + MString().set(end).str());

        PlayblastScope scope(*panel);
        panel->width = width;
        panel->height = height;
        const long first = std::lround(std::ceil(start)), last = std::lround(std::floor(end));
        std::vector<unsigned char> rgba;
        std::string why;
        for (long frame = first; frame <= last; ++frame) {
            MAnimControl::setCurrentTime(MTime(static_cast<double>(frame), MTime::uiUnit()));
            const std::string file = frameFile(base, frame);
            if (!redrawPanel(*panel, why) || !readPicture(*panel, rgba, why) ||
                !writePng(file, width, height, rgba, why))
                return error("playblast: " + why);
            MGlobal::displayInfo(MString(("Playblast frame " + std::to_string(frame) + " of " +
                                          std::to_string(first) + "-" + std::to_string(last) +
                                          ": " + file).c_str()));
        }
        setResult(MString((base + ".####.png").c_str()));
        return MS::kSuccess;
    }
};

// hostSnapshot [-panel P] [-refresh] [-file F.png] [-probe X Y] [-project X Y Z].
class HostSnapshotCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-pnl", "-panel", MSyntax::kString);
        s.addFlag("-r", "-refresh");
        s.addFlag("-f", "-file", MSyntax::kString);
        s.addFlag("-pr", "-probe", MSyntax::kLong, MSyntax::kLong);
        s.addFlag("-pj", "-project", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        MString name;
        if (args.isFlagSet("-pnl")) name = args.flagArgumentString("-pnl", 0);
        Panel* panel = commandPanel("hostSnapshot", name);
        if (!panel) return MS::kFailure;
        const bool refresh = args.isFlagSet("-r"), file = args.isFlagSet("-f"),
                   probe = args.isFlagSet("-pr"), project = args.isFlagSet("-pj");
        if (!refresh && !file && !probe && !project)
            return error("hostSnapshot: name what to do (-refresh, -file, -probe, -project)");
        if (project) return projectPoint(args, *panel);
        if (!viewportOn()) return error("hostSnapshot: the viewport is off");
        int x = 0, y = 0;
        if (probe) {
            x = args.flagArgumentInt("-pr", 0);
            y = args.flagArgumentInt("-pr", 1);
            if (x < 0 || y < 0 || x >= panel->width || y >= panel->height)
                return error("hostSnapshot: the pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                             ") lies outside the " + std::to_string(panel->width) + " x " +
                             std::to_string(panel->height) + " port of " + panel->name);
        }
        std::string why;
        if (refresh && !redrawPanel(*panel, why)) return error("hostSnapshot: " + why);
        if (file) {
            std::vector<unsigned char> rgba;
            const std::string path = args.flagArgumentString("-f", 0).str();
            if (!readPicture(*panel, rgba, why) || !writePng(path, panel->width, panel->height, rgba, why))
                return error("hostSnapshot: " + why);
            setResult(MString(path.c_str()));
        }
        if (probe) {
            float rgba[4];
            if (!probePixel(*panel, x, y, rgba, why)) return error("hostSnapshot: " + why);
            MDoubleArray values;
            for (float c : rgba) values.append(c);
            setResult(values);
        }
        return MS::kSuccess;
    }

  private:
    MStatus projectPoint(const MArgDatabase& args, const Panel& panel) {
        CameraView cv;
        std::string why;
        if (!cameraView(panel, cv, why)) return error("hostSnapshot: " + why);
        const MPoint world(args.flagArgumentDouble("-pj", 0), args.flagArgumentDouble("-pj", 1),
                           args.flagArgumentDouble("-pj", 2));
        double x = 0, y = 0;
        if (!cv.project(world, x, y)) return error("hostSnapshot: the point lies behind the camera of " + panel.name);
        MDoubleArray values;
        values.append(x);
        values.append(y);
        setResult(values);
        return MS::kSuccess;
    }
};

// hostContactSheet -file F.png [-columns N] [-gap G] A.png B.png ...: the pictures, all of
// one size, in a grid of N columns (4 by default) with G pixels between (4 by default).
class HostContactSheetCommand : public BuiltinCommand {
  public:
    static MSyntax newSyntax() {
        MSyntax s;
        s.addFlag("-f", "-file", MSyntax::kString);
        s.addFlag("-c", "-columns", MSyntax::kLong);
        s.addFlag("-g", "-gap", MSyntax::kLong);
        s.setObjectType(MSyntax::kStringObjects, 1);
        return s;
    }

  protected:
    MStatus run(const MArgDatabase& args) override {
        if (!args.isFlagSet("-f")) return error("hostContactSheet: name the sheet with -file");
        const std::string out = args.flagArgumentString("-f", 0).str();
        const int columns = args.isFlagSet("-c") ? args.flagArgumentInt("-c", 0) : 4;
        const int gap = args.isFlagSet("-g") ? args.flagArgumentInt("-g", 0) : 4;
        if (columns < 1 || columns > 64 || gap < 0 || gap > 256)
            return error("hostContactSheet: -columns must be 1 to 64 and -gap 0 to 256");
        MStringArray files;
        if (!args.getObjects(files)) return MS::kFailure;
        std::vector<Picture> pictures(files.length());
        std::string why;
        for (unsigned i = 0; i < files.length(); ++i)
            if (!readPng(files[i].str(), pictures[i].width, pictures[i].height, pictures[i].rgba, why))
                return error("hostContactSheet: " + why);
        Picture sheet;
        if (!contactSheet(pictures, columns, gap, sheet, why) ||
            !writePng(out, sheet.width, sheet.height, sheet.rgba, why))
            return error("hostContactSheet: " + why);
        setResult(MString(out.c_str()));
        return MS::kSuccess;
    }
};

}  // namespace

void registerPictureCommands() {
    addBuiltin<RefreshCommand>("refresh");
    addBuiltin<PlayblastCommand>("playblast");
    addBuiltin<HostSnapshotCommand>("hostSnapshot");
    addBuiltin<HostContactSheetCommand>("hostContactSheet");
}

}  // namespace kthost
