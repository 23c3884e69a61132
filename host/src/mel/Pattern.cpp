/*
 * Turns a small regular expression dialect into a flat instruction program and searches text with
 * it; glob matching takes a separate route that shares none of that machinery. Pattern text is
 * parsed into a tree, the tree is emitted as instructions with bracket sets kept in a side table,
 * and a simulation then advances all live alternatives together through the text. Since an
 * instruction is entered at most once per text position, the work is bounded by program size times
 * text length and does not blow up through backtracking. Characters are single bytes throughout.
 * Malformed expressions throw PatternError during construction, whereas a malformed glob bracket
 * is read literally.
 */
#include "mel/Pattern.h"

#include <string>

namespace kthost::mel {

namespace {

using Op = Regex::Op;
using Instruction = Regex::Instruction;

// Bounds the recursion of sequence(), and of emit() and Node destruction, which descend the same
// tree. A hundred groups inside one another are accepted; one more throws.
constexpr int kMaxGroupDepth = 100;

// The kind decides which fields count: c belongs to Char, set to Set, children to Group, Star and
// Plus.
struct Node {
    enum class Kind { Char, Any, Set, Begin, End, Group, Star, Plus } kind = Kind::Char;
    unsigned char c = 0;
    // An index, not a pointer, because the set table may reallocate as later brackets are added.
    int set = 0;
    std::vector<Node> children{};  // Group: the sequence; Star / Plus: the repeated node
};

// Good for one compile() call: the read position is not reset and the program is moved out. Sets
// are appended to the caller's table, and Set instructions refer to it by index, so table and
// program must stay together.
class Compiler {
  public:
    Compiler(std::string_view pattern, std::vector<std::bitset<256>>& sets)
        : pattern_(pattern), sets_(sets) {}

    std::vector<Instruction> compile() {
        Node root{Node::Kind::Group};
        root.children = sequence(0);
        // At depth 0 sequence() stops early only on a ')' that no group opened.
        if (pos_ < pattern_.size()) throw PatternError("Unmatched ) in regular expression.");
        emit(root);
        program_.push_back({Op::Accept});
        return std::move(program_);
    }

  private:
    // Parses items until the end of the pattern or a ')', which it leaves unread so that the
    // caller can tell a closed group from a missing or stray parenthesis. A quantifier binds to
    // the last item only: in ab* just the b repeats.
    std::vector<Node> sequence(int depth) {
        std::vector<Node> items;
        while (pos_ < pattern_.size()) {
            const char c = pattern_[pos_];
            if (c == ')') break;
            ++pos_;
            if (c == '(') {
                if (depth + 1 > kMaxGroupDepth)
                    throw PatternError("Regular expression is nested too deeply.");
                Node group{Node::Kind::Group};
                group.children = sequence(depth + 1);
                if (pos_ >= pattern_.size())
                    throw PatternError("Unmatched ( in regular expression.");
                ++pos_;
                items.push_back(std::move(group));
            } else if ((c == '*' || c == '+') && canRepeat(items)) {
                repeat(items.back(), c == '*' ? Node::Kind::Star : Node::Kind::Plus);
            } else if (c == '.') {
                items.push_back({Node::Kind::Any});
            } else if (c == '^') {
                items.push_back({Node::Kind::Begin});
            } else if (c == '$') {
                items.push_back({Node::Kind::End});
            } else if (c == '[') {
                items.push_back(bracket());
            } else if (c == '\\' && pos_ < pattern_.size()) {
                // An escape only removes special meaning, so \. is a dot and \d is the letter d. A
                // backslash ending the pattern falls through and stands for itself.
                items.push_back(literal(pattern_[pos_++]));
            } else {
                items.push_back(literal(c));
            }
        }
        return items;
    }

    static Node literal(char c) {
        Node node{Node::Kind::Char};
        node.c = static_cast<unsigned char>(c);
        return node;
    }

    // A leading quantifier, or one after an anchor, stands for itself.
    static bool canRepeat(const std::vector<Node>& items) {
        return !items.empty() && items.back().kind != Node::Kind::Begin &&
               items.back().kind != Node::Kind::End;
    }

    // Stacked quantifiers collapse (a** is a*, a+* is a*) so they cannot deepen the tree.
    static void repeat(Node& node, Node::Kind kind) {
        if (node.kind == Node::Kind::Star || node.kind == Node::Kind::Plus) {
            if (kind == Node::Kind::Star) node.kind = Node::Kind::Star;
            return;
        }
        Node wrapped{kind};
        // The old node has to move into the wrapper before its slot is overwritten, or the
        // repeated item would be lost.
        wrapped.children.push_back(std::move(node));
        node = std::move(wrapped);
    }

    // Entered with pos_ just past '['. A ']' in first place, also after '^', is a member, so []a]
    // holds ']' and 'a'. A '-' right before the closing ']' is a member too.
    Node bracket() {
        std::bitset<256> set;
        bool negate = false;
        if (pos_ < pattern_.size() && pattern_[pos_] == '^') negate = true, ++pos_;
        bool first = true;
        while (true) {
            if (pos_ >= pattern_.size()) throw PatternError("Unmatched [ in regular expression.");
            char c = pattern_[pos_++];
            if (c == ']' && !first) break;
            first = false;
            if (c == '\\' && pos_ < pattern_.size()) c = pattern_[pos_++];
            unsigned char low = static_cast<unsigned char>(c);
            unsigned char high = low;
            if (pos_ + 1 < pattern_.size() && pattern_[pos_] == '-' && pattern_[pos_ + 1] != ']') {
                char end = pattern_[pos_ + 1];
                pos_ += 2;
                if (end == '\\' && pos_ < pattern_.size()) end = pattern_[pos_++];
                high = static_cast<unsigned char>(end);
                if (high < low) throw PatternError("Invalid range in regular expression.");
            }
            // The counter is wider than a byte on purpose: with an unsigned char, a range ending
            // at 255 would never finish.
            for (unsigned v = low; v <= high; ++v) set.set(v);
        }
        if (negate) set.flip();
        Node node{Node::Kind::Set};
        node.set = static_cast<int>(sets_.size());
        sets_.push_back(set);
        return node;
    }

    int here() const { return static_cast<int>(program_.size()); }

    // Appends code for a node so that control falls through to whatever is emitted next. Jump
    // targets are absolute indexes into program_.
    void emit(const Node& node) {
        switch (node.kind) {
            case Node::Kind::Char:
                program_.push_back({Op::Char, node.c});
                break;
            case Node::Kind::Any:
                program_.push_back({Op::Any});
                break;
            case Node::Kind::Set:
                program_.push_back({Op::Set, 0, node.set});
                break;
            case Node::Kind::Begin:
                program_.push_back({Op::Begin});
                break;
            case Node::Kind::End:
                program_.push_back({Op::End});
                break;
            case Node::Kind::Group:
                for (const Node& child : node.children) emit(child);
                break;
            case Node::Kind::Star: {
                // Kept as an index because emitting the body can reallocate program_. For a* the
                // result is 0 Split(1, 3), 1 Char a, 2 Jump 0, 3 Accept; the body is the first
                // branch, which makes the loop greedy.
                const int split = here();
                program_.push_back({Op::Split});
                program_[split].first = here();
                emit(node.children.front());
                program_.push_back({Op::Jump, 0, 0, split});
                program_[split].second = here();
                break;
            }
            case Node::Kind::Plus: {
                const int start = here();
                emit(node.children.front());
                // here() is read before the push, so it is the Split's own index and here() + 1
                // the instruction after it. a+ becomes 0 Char a, 1 Split(0, 2), 2 Accept.
                program_.push_back({Op::Split, 0, 0, start, here() + 1});
                break;
            }
        }
    }

    std::string_view pattern_;
    std::size_t pos_ = 0;
    std::vector<std::bitset<256>>& sets_;
    std::vector<Instruction> program_;
};

// One live alternative: the instruction it waits at and the text offset where its attempt began.
struct Thread {
    int pc;
    std::size_t start;
};

// Runs the program over the text, one position at a time, keeping threads in priority order.
class Machine {
  public:
    Machine(const std::vector<Instruction>& program, const std::vector<std::bitset<256>>& sets,
            std::string_view text)
        : program_(program), sets_(sets), text_(text), marks_(program.size(), 0) {}

    std::optional<Regex::Match> run() {
        std::vector<Thread> current;
        std::vector<Thread> next;
        std::optional<Regex::Match> best;
        for (std::size_t pos = 0;; ++pos) {
            // A new attempt starting here ranks below every attempt that started earlier.
            if (!best) add(current, 0, pos, pos);
            if (current.empty()) break;
            next.clear();
            for (const Thread& thread : current) {
                const Instruction& in = program_[static_cast<std::size_t>(thread.pc)];
                if (in.op == Op::Accept) {
                    // Threads ahead of this one are already in next and may still replace the
                    // result with a preferred one. With a+ on "baab", offset 2 records length 1
                    // and offset 3 replaces it with length 2, both starting at 1.
                    best = Regex::Match{thread.start, pos - thread.start};
                    break;  // lower-priority threads can no longer win
                }
                if (pos < text_.size() && consumes(in, static_cast<unsigned char>(text_[pos])))
                    add(next, thread.pc + 1, thread.start, pos + 1);
            }
            // Checked after the thread loop, so that threads reaching Accept exactly at the end of
            // the text are still recorded.
            if (pos >= text_.size()) break;  // nothing consumes past the end
            current.swap(next);
        }
        return best;
    }

  private:
    bool consumes(const Instruction& in, unsigned char c) const {
        switch (in.op) {
            case Op::Char:
                return in.c == c;
            case Op::Any:
                return true;
            case Op::Set:
                return sets_[static_cast<std::size_t>(in.set)].test(c);
            default:
                return false;
        }
    }

    // Follows jumps, splits and assertions from pc without recursion, adding the threads
    // that wait for a character (or accept) in priority order.
    void add(std::vector<Thread>& list, int pc, std::size_t start, std::size_t pos) {
        // Marks start at zero, so adding one keeps position 0 distinct from "never visited".
        // Threads carried into a position and the new attempt begun there share a generation, so
        // the earlier one keeps a contested instruction.
        const std::size_t generation = pos + 1;
        stack_.clear();
        stack_.push_back(pc);
        while (!stack_.empty()) {
            const int at = stack_.back();
            stack_.pop_back();
            const std::size_t index = static_cast<std::size_t>(at);
            // Also ends loops that consume nothing, such as the one in (a*)*, where the jumps lead
            // back to a visited Split.
            if (marks_[index] == generation) continue;
            marks_[index] = generation;
            const Instruction& in = program_[index];
            switch (in.op) {
                case Op::Jump:
                    stack_.push_back(in.first);
                    break;
                case Op::Split:
                    // The stack is last in, first out: pushing second before first explores the
                    // preferred branch completely before the other.
                    stack_.push_back(in.second);
                    stack_.push_back(in.first);
                    break;
                case Op::Begin:
                    // Anchors test the whole text, not lines; a thread whose assertion fails is
                    // simply dropped.
                    if (pos == 0) stack_.push_back(at + 1);
                    break;
                case Op::End:
                    if (pos == text_.size()) stack_.push_back(at + 1);
                    break;
                default:
                    list.push_back({at, start});
                    break;
            }
        }
    }

    const std::vector<Instruction>& program_;
    const std::vector<std::bitset<256>>& sets_;
    std::string_view text_;
    // For each instruction, the generation in which it was last entered; this avoids clearing the
    // array at every position.
    std::vector<std::size_t> marks_;
    std::vector<int> stack_;
};

// Tests c against a bracket set and, when valid, leaves p just past the closing ']'. The scan goes
// on after a hit because that end position is needed. A reversed range matches nothing instead of
// raising an error.
bool inGlobSet(std::string_view pattern, std::size_t& p, unsigned char c, bool& valid) {
    // pattern[p] is just past '['.
    bool negate = p < pattern.size() && (pattern[p] == '!' || pattern[p] == '^');
    if (negate) ++p;
    bool found = false;
    bool first = true;
    while (p < pattern.size()) {
        char low = pattern[p++];
        if (low == ']' && !first) {
            valid = true;
            return found != negate;
        }
        first = false;
        if (low == '\\' && p < pattern.size()) low = pattern[p++];
        char high = low;
        if (p + 1 < pattern.size() && pattern[p] == '-' && pattern[p + 1] != ']') {
            high = pattern[p + 1];
            p += 2;
        }
        if (c >= static_cast<unsigned char>(low) && c <= static_cast<unsigned char>(high))
            found = true;
    }
    valid = false;  // no closing ']': the '[' is a plain character
    return false;
}

}  // namespace

Regex::Regex(std::string_view pattern) {
    program_ = Compiler(pattern, sets_).compile();
}

std::optional<Regex::Match> Regex::search(std::string_view text) const {
    return Machine(program_, sets_, text).run();
}

// Matches the whole text, not a part of it. Only the latest '*' is ever retried: whatever an
// earlier one could absorb, the later one can absorb as well. For "abcb" and a*b, the first b is
// tried, text remains, and the star grows to cover "bc" before the final b fits.
bool globMatch(std::string_view text, std::string_view pattern) {
    std::size_t t = 0;
    std::size_t p = 0;
    // Where to resume after the last '*': the pattern just past it and the text it covers.
    std::size_t starPattern = std::string_view::npos;
    std::size_t starText = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            const char pc = pattern[p];
            if (pc == '*') {
                starPattern = ++p;
                starText = t;
                continue;
            }
            std::size_t after = p + 1;
            bool matched = false;
            if (pc == '?') {
                matched = true;
            } else if (pc == '[') {
                bool valid = false;
                // A copy, so p still points at '[' if the set turns out to be unclosed and '[' is
                // compared as a plain character.
                std::size_t q = p + 1;
                bool in = inGlobSet(pattern, q, static_cast<unsigned char>(text[t]), valid);
                matched = valid ? in : text[t] == '[';
                if (valid) after = q;
            } else if (pc == '\\' && p + 1 < pattern.size()) {
                matched = text[t] == pattern[p + 1];
                after = p + 2;
            } else {
                matched = text[t] == pc;
            }
            if (matched) {
                p = after;
                ++t;
                continue;
            }
        }
        if (starPattern == std::string_view::npos) return false;
        p = starPattern;
        // Lets the last '*' cover one more character and retries the pattern after it from there.
        t = ++starText;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The text is used up, so anything left besides trailing stars, which match nothing, means
    // failure.
    return p == pattern.size();
}

}  // namespace kthost::mel
