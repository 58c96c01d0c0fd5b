// The template reader: reads one text template, inlines its {NAME} include groups, runs its
// commands (.IF, .CALC, .ASK, .ASKMONEY, .SHOW, .SET) and hands the text blocks that survive
// their conditions to a listener, which turns them into the document.
// Template errors never stop a run: each writes one line to the standard error stream.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace rtfproc {

class QuillonReader {
public:
    // What the reader hands on. The reader uses no result of these calls; what a listener
    // leaves in the answer of OnAsk or OnAskMoney is discarded.
    struct Listener {
        virtual ~Listener() {}
        // One finished block: template text whose lines end with [LINE] codes.
        virtual void OnText(const std::string& block) = 0;
        virtual void OnAsk(const std::string& question, std::string& answer) = 0;
        virtual void OnAskMoney(const std::string& question, std::string& answer) = 0;
        virtual void OnShow(const std::string& text, const std::string& name) = 0;
        // Called after the reader has stored value under name.
        virtual void OnVariableSet(const std::string& name, const std::string& value) = 0;
    };

    // A function of the condition language; pops its argument and pushes its result.
    using Function = void (*)(QuillonReader& reader, std::vector<std::string>& stack);

    QuillonReader();

    // Reads, expands and runs the template. Throws std::runtime_error
    // "Could not open file '<path>'" when the file cannot be read; nothing has then
    // reached the listener.
    void Run(const std::string& path);

    // The next line of `buffer` from `position`, without its line feed; carriage
    // returns and NUL bytes are dropped wherever they stand.
    std::string ReadLine();
    // The text with every {GROUP} replaced by its include file, or removed when no folder
    // holds one. Included text is not searched again.
    std::string ExpandIncludes(const std::string& text);
    // Looks for "<folder>/<group>.TXT" in each include folder in turn.
    bool LoadInclude(const std::string& group, std::string& content);

    // Stores value under name as given and tells the listener.
    void SetVariable(const std::string& name, const std::string& value);
    // The value under name without its leading and trailing '~'; "" when unknown.
    std::string GetVariable(const std::string& name) const;

    // Runs the assignments of a .CALC expression.
    void Calculate(const std::string& expression);
    // True exactly when the condition leaves the true value on top of its stack.
    bool EvaluateCondition(const std::string& condition);
    // 110 for a function name, else the token's priority among the condition operators.
    int OperatorPriority(const std::string& token) const;
    // The value of a condition operand: a number as written, a quoted literal without
    // its quotes, else the variable of that name.
    std::string ResolveOperand(const std::string& token) const;
    // "$L": the number of characters of its operand's value.
    static void LengthFunction(QuillonReader& reader, std::vector<std::string>& stack);

    Listener* listener = nullptr;  // not owned
    size_t position = 0;
    std::vector<char> buffer;
    std::map<std::string, std::string> variables;
    std::map<std::string, Function> functions;
    std::vector<std::string> includeFolders;

private:
    void RunCommand(const std::string& line, const std::string& path, int lineNumber,
                    std::string& condition);
};

// Reads all bytes of a file (a program path, converted for the file system).
bool ReadWholeFile(const std::string& path, std::string& content);

}  // namespace rtfproc
