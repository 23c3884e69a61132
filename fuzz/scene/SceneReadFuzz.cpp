// Scene files are outside input: any text after the scene header must open without a
// crash, reporting what it cannot read, in memory bounded by the text.
#include "scene/Scene.h"

#include <kthost/Output.h>
#include <kthost/Session.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_scene_" + std::to_string(::getpid()) + ".ma";
    static bool started = false;
    if (!started) {
        kthost::startSession({MGlobal::kBatch, ""});
        kthost::setOutputSink([](kthost::OutputChannel, const std::string&) {});
        started = true;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fputs("//Maya ASCII 2013 scene\n", file);
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::string error;
    kthost::openSceneFile(path, error);
    return 0;
}
