// Files: fopen / fprint / fwrite / fgetline / fread / feof / fclose on the session's open
// files, filetest, getFileList, sysFile -makeDir and workspace -query -rootDirectory.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "mel/Builtins.h"
#include "mel/Pattern.h"
#include "mel/Runtime.h"

namespace kthost::mel {

namespace {

constexpr std::size_t kStringReadLimit = 1024;  // fread's longest string

// "r", "w" or "a", then optionally "+" and "b", as C's fopen takes them.
bool validMode(const std::string& mode) {
    if (mode.empty() || mode.size() > 3 || std::strchr("rwa", mode[0]) == nullptr) return false;
    const std::string rest = mode.substr(1);
    const bool known =
        std::all_of(rest.begin(), rest.end(), [](char c) { return c == '+' || c == 'b'; });
    return known && std::count(rest.begin(), rest.end(), '+') <= 1 &&
           std::count(rest.begin(), rest.end(), 'b') <= 1;
}

std::FILE* openFile(BuiltinArgs& args, std::size_t i) {
    const int id = args.integer(i);
    std::FILE* stream = args.runtime.files().find(id);
    if (!stream) args.fail("Invalid file identifier " + std::to_string(id) + ".");
    return stream;
}

void write(BuiltinArgs& args, std::FILE* stream, const void* data, std::size_t size) {
    if (std::fwrite(data, 1, size, stream) != size) args.fail("Cannot write to the file.");
}

template <typename T>
T readRaw(std::FILE* stream) {
    T value{};
    if (std::fread(&value, sizeof value, 1, stream) != 1) return T{};
    return value;
}

// fopen(path [, mode]): the new file's identifier, 0 when it cannot be opened.
Value fopenFunction(BuiltinArgs& args) {
    const std::string path = args.text(0);
    const std::string mode = args.size() == 2 ? args.text(1) : "w";
    if (!validMode(mode))
        args.fail("Invalid file mode \"" + mode +
                  "\": give \"r\", \"w\" or \"a\", optionally followed by \"+\".");
    std::FILE* stream = args.runtime.host().openFile(path, mode);
    return Value(stream ? args.runtime.files().add(stream) : 0);
}

Value fprintFunction(BuiltinArgs& args) {
    std::FILE* stream = openFile(args, 0);
    const std::string text = args.text(1);
    write(args, stream, text.data(), text.size());
    return Value();
}

// fwrite(id, value): binary; an int as 4 bytes, a float as 8, a vector as three floats, a
// string with a terminating NUL.
Value fwriteFunction(BuiltinArgs& args) {
    std::FILE* stream = openFile(args, 0);
    const Value& value = args[1];
    switch (value.type()) {
        case ValueType::Int: {
            const std::int32_t i = value.intValue();
            write(args, stream, &i, sizeof i);
            break;
        }
        case ValueType::Float: {
            const double f = value.floatValue();
            write(args, stream, &f, sizeof f);
            break;
        }
        case ValueType::Vector: {
            const Vector3& v = value.vectorValue();
            const double xyz[3] = {v.x, v.y, v.z};
            write(args, stream, xyz, sizeof xyz);
            break;
        }
        default: {
            const std::string text = args.text(1);
            write(args, stream, text.c_str(), text.size() + 1);
            break;
        }
    }
    return Value();
}

// fread(id, dummy): the next value of the dummy's type, as fwrite wrote it; a string ends at
// NUL or the end of the file, and is at most 1024 bytes.
Value freadFunction(BuiltinArgs& args) {
    std::FILE* stream = openFile(args, 0);
    switch (args[1].type()) {
        case ValueType::Int:
            return Value(static_cast<int>(readRaw<std::int32_t>(stream)));
        case ValueType::Float:
            return Value(readRaw<double>(stream));
        case ValueType::Vector: {
            const double x = readRaw<double>(stream), y = readRaw<double>(stream);
            return Value(Vector3{x, y, readRaw<double>(stream)});
        }
        default: {
            args.text(1);  // refuses arrays
            std::string text;
            for (int c; text.size() < kStringReadLimit && (c = std::getc(stream)) != EOF && c != 0;)
                text += static_cast<char>(c);
            return Value(std::move(text));
        }
    }
}

// fgetline(id): the next line with its newline; "" at the end of the file.
Value fgetlineFunction(BuiltinArgs& args) {
    std::FILE* stream = openFile(args, 0);
    const std::size_t limit = args.runtime.limits().maxStringLength;
    std::string line;
    for (int c; (c = std::getc(stream)) != EOF;) {
        if (line.size() == limit) args.fail("The line is too long to read.");
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    return Value(std::move(line));
}

// feof(id): 1 once nothing is left to read.
Value feofFunction(BuiltinArgs& args) {
    std::FILE* stream = openFile(args, 0);
    const int c = std::getc(stream);
    if (c == EOF) return Value(1);
    std::ungetc(c, stream);
    return Value(0);
}

Value fcloseFunction(BuiltinArgs& args) {
    const int id = args.integer(0);
    if (!args.runtime.files().close(id))
        args.fail("Invalid file identifier " + std::to_string(id) + ".");
    return Value();
}

bool isFlag(const std::string& word) {
    return word.size() > 1 && word[0] == '-';
}

// filetest -FLAG path: 1 when the path passes the test (only the first flag counts).
Value filetest(BuiltinArgs& args) {
    std::string flag;
    std::string path;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string word = args.text(i);
        if (isFlag(word) && flag.empty())
            flag = word.substr(1);
        else if (!isFlag(word))
            path = word;
    }
    if (flag.empty()) args.fail("filetest: give a test flag, such as -f or -d.");
    static const std::string tests = "rwxfdeslLhcbpugkz";
    if (flag.size() != 1 || tests.find(flag[0]) == std::string::npos)
        args.fail("filetest: Invalid flag -" + flag + ".");
    const char* p = path.c_str();
    struct stat info {};
    const char test = flag[0];
    if (test == 'l' || test == 'L' || test == 'h')
        return Value(int(::lstat(p, &info) == 0 && S_ISLNK(info.st_mode)));
    if (test == 'r' || test == 'w' || test == 'x')
        return Value(int(::access(p, test == 'r' ? R_OK : test == 'w' ? W_OK : X_OK) == 0));
    if (path.empty() || ::stat(p, &info) != 0) return Value(0);
    const mode_t m = info.st_mode;
    switch (test) {
        case 'f':
            return Value(int(S_ISREG(m)));
        case 'd':
            return Value(int(S_ISDIR(m)));
        case 's':
            return Value(int(info.st_size > 0));
        case 'c':
            return Value(int(S_ISCHR(m)));
        case 'b':
            return Value(int(S_ISBLK(m)));
        case 'p':
            return Value(int(S_ISFIFO(m)));
        case 'z':
            return Value(int(S_ISSOCK(m)));
        case 'u':
            return Value(int((m & S_ISUID) != 0));
        case 'g':
            return Value(int((m & S_ISGID) != 0));
        case 'k':
            return Value(int((m & S_ISVTX) != 0));
        default:
            return Value(1);  // -e
    }
}

// The argument after the flag at i (which moves past it).
std::string flagValue(BuiltinArgs& args, std::size_t& i, const char* command) {
    if (i + 1 >= args.size())
        args.fail(std::string(command) + ": " + args.text(i) + " needs a value.");
    return args.text(++i);
}

// getFileList -folder F -filespec P: the names in F (or in P's own folder) matching the glob.
Value getFileList(BuiltinArgs& args) {
    std::string directory, pattern = "*";
    bool hasFolder = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string word = args.text(i);
        if (word == "-fld" || word == "-folder") {
            directory = flagValue(args, i, "getFileList");
            hasFolder = true;
        } else if (word == "-fs" || word == "-filespec") {
            pattern = flagValue(args, i, "getFileList");
        } else {
            args.fail("getFileList: Invalid flag or argument \"" + word + "\".");
        }
    }
    if (!hasFolder) {
        const std::size_t slash = pattern.rfind('/');
        directory = slash == std::string::npos ? "." : pattern.substr(0, slash + 1);
        if (slash != std::string::npos) pattern = pattern.substr(slash + 1);
    }
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!globMatch(name, pattern)) continue;
        if (names.size() == args.runtime.limits().maxArrayLength)
            args.fail("getFileList: the folder holds too many entries.");
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return Value(std::move(names));
}

// sysFile -makeDir F: makes the folder and any missing parents; 1 when it exists afterwards.
Value sysFile(BuiltinArgs& args) {
    std::string folder;
    bool makeDir = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string word = args.text(i);
        if (word == "-md" || word == "-makeDir") {
            folder = flagValue(args, i, "sysFile");
            makeDir = true;
        } else {
            args.fail("sysFile: only -makeDir is available here (\"" + word + "\").");
        }
    }
    if (!makeDir) args.fail("sysFile: use -makeDir FOLDER.");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return Value(int(!folder.empty() && std::filesystem::is_directory(folder, ec)));
}

// workspace -query -rootDirectory: the project folder, which in this host is the current
// folder, with a trailing slash.
Value workspace(BuiltinArgs& args) {
    bool query = false, root = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string word = args.text(i);
        if (word == "-q" || word == "-query")
            query = true;
        else if (word == "-rd" || word == "-rootDirectory")
            root = true;
        else
            args.fail(
                "workspace: this host has one project, the current folder; only "
                "-query -rootDirectory is available.");
    }
    if (!query || !root) args.fail("workspace: use -query -rootDirectory.");
    std::error_code ec;
    std::string folder = std::filesystem::current_path(ec).string();
    if (ec) args.fail("workspace: the current folder cannot be found: " + ec.message() + ".");
    if (folder.empty() || folder.back() != '/') folder += '/';
    return Value(std::move(folder));
}

}  // namespace

void addFileBuiltins(BuiltinTable& table) {
    constexpr int many = std::numeric_limits<int>::max();
    table["fopen"] = {1, 2, fopenFunction};
    table["fprint"] = {2, 2, fprintFunction};
    table["fwrite"] = {2, 2, fwriteFunction};
    table["fread"] = {2, 2, freadFunction};
    table["fgetline"] = {1, 1, fgetlineFunction};
    table["feof"] = {1, 1, feofFunction};
    table["fclose"] = {1, 1, fcloseFunction};
    table["filetest"] = {1, many, filetest};
    table["getFileList"] = {0, many, getFileList};
    table["workspace"] = {1, many, workspace};
    table["sysFile"] = {1, many, sysFile};
}

}  // namespace kthost::mel
