// The reader's two infix languages: .CALC expressions, which assign numbers to
// variables, and .IF conditions, which decide whether a block is kept. Both are cut into
// tokens, put into postfix order by operator priority, then run on a stack of texts.
#include "rtfproc/quillon_reader.h"

#include "rtfproc/expression_text.h"

#include <map>
#include <string_view>

namespace rtfproc {

namespace {

// The tilde keeps ~NAME~ in one token and the dollar sign does the same for "$L".
constexpr std::string_view kNameChars =
    "~$ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890_\"";
constexpr std::string_view kArithmeticOperatorChars = "=+-*/()";
// As evaluated below: "," is and, "!" is or, "'" is not, "[" is contains, and "+" takes a single
// operand and makes it a number.
constexpr std::string_view kConditionOperatorChars = "=,!+'[<>()";

bool IsNameChar(char c) { return kNameChars.find(c) != std::string_view::npos; }
bool HasAnyOf(const std::string& token, std::string_view set) {
    return token.find_first_of(set) != std::string::npos;
}

// A higher number binds tighter. "=" is lowest so that the whole right side is worked out before
// it is assigned.
const std::map<std::string, int>& CalculationPriorities() {
    static const std::map<std::string, int> table = {
        {"(", 0}, {")", 0}, {"=", 10}, {"+", 20}, {"-", 20}, {"*", 30}, {"/", 30}};
    return table;
}

// "," ranks above "!", so "A=1!B=2,C=3" means A=1, or both B=2 and C=3. Comparisons rank above
// both and are finished before they are joined.
const std::map<std::string, int>& ConditionPriorities() {
    static const std::map<std::string, int> table = {
        {"(", 0},  {")", 0},   {"+", 100}, {"'", 100}, {"<", 90}, {">", 90},
        {"=", 80}, {"'=", 80}, {"[", 80},  {",", 70},  {"!", 60}};
    return table;
}

int Priority(const std::map<std::string, int>& table, const std::string& token) {
    auto it = table.find(token);
    return it == table.end() ? 0 : it->second;
}

// Cuts the text into tokens. In a condition "'=" is one token and a double quote that
// starts a token runs to the next double quote; false when that quote is never closed.
bool Tokenize(const std::string& source, bool condition, std::vector<std::string>& tokens) {
    const std::string text = TrimBlanks(source);
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (condition && c == '\'' && i + 1 < text.size() && text[i + 1] == '=') {
            // This test has to come before the one-character case, which would split "'=" into a
            // "not" and an "equals".
            tokens.emplace_back("'=");
            i += 2;
        } else if (condition && c == '"') {
            // The quotes stay in the token: they mark it as an operand even when it holds operator
            // characters, and ResolveOperand takes them off later.
            size_t close = (i + 1 < text.size()) ? text.find('"', i + 1) : std::string::npos;
            if (close == std::string::npos) return false;
            tokens.push_back(text.substr(i, close - i + 1));
            i = close + 1;
        } else if (IsNameChar(c)) {
            size_t j = i;
            while (j < text.size() && IsNameChar(text[j])) ++j;
            tokens.push_back(text.substr(i, j - i));
            i = j;
        } else {
            // Whatever is neither a blank nor a name character becomes a token of its own, the
            // operators among them.
            tokens.emplace_back(1, c);
            ++i;
        }
    }
    return true;
}

// Puts tokens into postfix order. `isOperand` tells operands from operators;
// `priority` ranks operators (a "(" on the stack has 0 and stops the popping).
template <class IsOperand, class PriorityOf>
std::vector<std::string> ToPostfix(const std::vector<std::string>& tokens, IsOperand isOperand,
                                   PriorityOf priority) {
    // For "A=2+3*4" the output is A 2 3 4 * + =, so the product 12 is ready before the sum 14, and
    // the sum before the assignment.
    std::vector<std::string> output;
    std::vector<std::string> operators;
    for (const std::string& token : tokens) {
        if (isOperand(token)) {
            output.push_back(token);
        } else if (token == "(") {
            operators.push_back(token);
        } else if (token == ")") {
            // Pops operators to the output back to the matching "(", and drops both parentheses.
            // Without a match the error is reported and the remaining tokens are still processed.
            bool matched = false;
            while (!operators.empty()) {
                std::string top = std::move(operators.back());
                operators.pop_back();
                if (top == "(") {
                    matched = true;
                    break;
                }
                output.push_back(std::move(top));
            }
            if (!matched) ReportError("Unexpected )");
        } else {
            int own = priority(token);
            // ">=" makes operators of equal rank run from left to right: "10-4-3" becomes 10 4 - 3
            // -, which is 3. With ">" it would be 10-(4-3), which is 9.
            while (!operators.empty() && priority(operators.back()) >= own) {
                output.push_back(std::move(operators.back()));
                operators.pop_back();
            }
            operators.push_back(token);
        }
    }
    // A "(" that was not closed also reaches the output here; both evaluators skip it.
    while (!operators.empty()) {
        output.push_back(std::move(operators.back()));
        operators.pop_back();
    }
    return output;
}

// A value on the calculation stack: a token as written, or a result an operator pushed.
// A result is always its own value; a token is a number when it begins with a digit and a
// variable name otherwise. Keeping the two apart lets a negative result ("-5.00") be
// assigned and used again instead of being looked up as a variable name.
struct CalcValue {
    std::string text;
    bool result = false;
};

// On an empty stack the error is reported and an empty text is returned, marked as a result so
// that it is not looked up as a variable. The calculation then goes on.
CalcValue PopCalcValue(std::vector<CalcValue>& stack) {
    if (stack.empty()) {
        ReportError("Unexpected end of line");
        return CalcValue{std::string(), true};
    }
    CalcValue top = std::move(stack.back());
    stack.pop_back();
    return top;
}

bool IsTruthValue(const std::string& v) { return v == kTrueValue || v == kFalseValue; }

// "=" compares numbers only when both values are whole numbers; "12 Smith St" and
// "12 Jones Rd" are different texts, not the same house number.
bool ValuesEqual(const std::string& left, const std::string& right) {
    if (IsWholeNumber(left) && IsWholeNumber(right)) return ToNumber(left) == ToNumber(right);
    return left == right;
}

const char* Truth(bool b) { return b ? kTrueValue : kFalseValue; }

}  // namespace

// Runs the postfix tokens on a stack: operands are pushed as written, and an operator pops two
// values and pushes its result. Variables are looked up only when an operator needs their value,
// so the target of "=" is still a name when it is popped.
void QuillonReader::Calculate(const std::string& expression) {
    std::vector<std::string> tokens;
    // The return value can be ignored: only an unclosed quote in a condition makes Tokenize fail.
    Tokenize(expression, false, tokens);
    auto isOperand = [](const std::string& t) { return !HasAnyOf(t, kArithmeticOperatorChars); };
    auto priority = [](const std::string& t) { return Priority(CalculationPriorities(), t); };
    const std::vector<std::string> postfix = ToPostfix(tokens, isOperand, priority);

    auto valueOf = [this](const CalcValue& v) {
        if (v.result || StartsWithDigit(v.text)) return v.text;
        return GetVariable(v.text);
    };

    std::vector<CalcValue> stack;
    for (const std::string& token : postfix) {
        if (token == "(" || token == ")") continue;
        if (isOperand(token)) {
            stack.push_back(CalcValue{token, false});
            continue;
        }
        if (token == "=") {
            // The right side was pushed last and comes off first, then the name to assign to.
            CalcValue value = PopCalcValue(stack);
            CalcValue name = PopCalcValue(stack);
            // A number cannot be a target. The error is reported, no variable changes and nothing
            // is pushed.
            if (StartsWithDigit(name.text)) {
                ReportError("Invalid variable name '" + name.text + "' in expression: " +
                            expression);
                continue;
            }
            std::string assigned = valueOf(value);
            // The assigned value stays on the stack as the result of the assignment.
            stack.push_back(CalcValue{assigned, true});
            SetVariable(name.text, assigned);
            continue;
        }
        // The order of the pops matters for "-" and "/": in "10-4" the 4 comes off first and is
        // the right operand.
        CalcValue rightValue = PopCalcValue(stack);
        CalcValue leftValue = PopCalcValue(stack);
        double right = ToNumber(valueOf(rightValue));
        double left = ToNumber(valueOf(leftValue));
        double result = 0.0;
        switch (token[0]) {
        case '+': result = left + right; break;
        case '-': result = left - right; break;
        case '*': result = left * right; break;
        case '/': result = left / right; break;
        }
        // Results travel between operators as text, so the next operator computes with what
        // FormatNumber wrote, not with the full double.
        stack.push_back(CalcValue{FormatNumber(result), true});
    }
}

// Functions bind tighter than every operator: "$L ~NAME~ > 5" becomes ~NAME~ $L 5 >, so the length
// is taken before the comparison.
int QuillonReader::OperatorPriority(const std::string& token) const {
    if (functions.count(token)) return 110;
    return Priority(ConditionPriorities(), token);
}

// A token that starts with a digit stands for itself, a quoted one for the text between its
// quotes, and anything else for the variable of that name, which is empty if it is not set.
std::string QuillonReader::ResolveOperand(const std::string& token) const {
    if (StartsWithDigit(token)) return token;
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"')
        return token.substr(1, token.size() - 2);
    return GetVariable(token);
}

// Registered as "$L" in the constructor. It replaces the top operand by the length of its value in
// bytes; the pushed digits are then read as a literal by ResolveOperand.
void QuillonReader::LengthFunction(QuillonReader& reader, std::vector<std::string>& stack) {
    std::string value = reader.ResolveOperand(PopValue(stack));
    stack.push_back(FormatInteger(static_cast<long long>(value.size())));
}

// Works like Calculate, but with functions and truth values on the stack. A condition that cannot
// be cut into tokens counts as false, so Run drops its block.
bool QuillonReader::EvaluateCondition(const std::string& condition) {
    std::vector<std::string> tokens;
    if (!Tokenize(condition, true, tokens)) {
        ReportError("Unexpected end of condition");
        return false;
    }
    auto isQuoted = [](const std::string& t) { return !t.empty() && t[0] == '"'; };
    // The quote test comes first so that a text such as "Smith, Jones" is not taken for an
    // operator because of its comma.
    auto isOperand = [&](const std::string& t) {
        return isQuoted(t) || (!HasAnyOf(t, kConditionOperatorChars) && !functions.count(t));
    };
    auto priority = [this](const std::string& t) { return OperatorPriority(t); };
    const std::vector<std::string> postfix = ToPostfix(tokens, isOperand, priority);

    std::vector<std::string> stack;
    for (const std::string& token : postfix) {
        // Functions work on the stack directly: they pop their own operands and push their own
        // result.
        auto fn = functions.find(token);
        if (fn != functions.end()) {
            fn->second(*this, stack);
            continue;
        }
        if (isOperand(token)) {
            stack.push_back(token);
            continue;
        }
        if (token == "(" || token == ")") continue;

        if (token == "'") {
            // The operand is resolved first, so a variable that holds a truth value can be negated
            // as well as a comparison, as in "'(A=1)".
            std::string v = ResolveOperand(PopValue(stack));
            if (v == kTrueValue) stack.emplace_back(kFalseValue);
            else if (v == kFalseValue) stack.emplace_back(kTrueValue);
            else ReportError("Not boolean expression");
        } else if (token == "+") {
            // Here "+" is a prefix on one variable name, not an addition as in .CALC.
            std::string name = PopValue(stack);
            stack.push_back(FormatNumber(ToNumber(GetVariable(name))));
        } else if (token == "," || token == "!") {
            std::string right = PopValue(stack);
            std::string left = PopValue(stack);
            // Both sides must already be truth values, such as the results of comparisons; names
            // are not looked up here.
            if (!IsTruthValue(left) || !IsTruthValue(right)) continue;
            bool l = left == kTrueValue, r = right == kTrueValue;
            stack.emplace_back(Truth(token == "," ? (l && r) : (l || r)));
        } else {
            // The right side comes off first, which matters for "<", ">" and "[". NAME["Ltd" is
            // true when the value of NAME contains "Ltd" in that exact case; an empty right side
            // is contained in every value.
            std::string right = ResolveOperand(PopValue(stack));
            std::string left = ResolveOperand(PopValue(stack));
            bool result = false;
            if (token == "<") result = ToNumber(left) < ToNumber(right);
            else if (token == ">") result = ToNumber(left) > ToNumber(right);
            else if (token == "=") result = ValuesEqual(left, right);
            else if (token == "'=") result = !ValuesEqual(left, right);
            else if (token == "[") result = left.find(right) != std::string::npos;
            stack.emplace_back(Truth(result));
        }
    }
    // Only a truth value on top keeps the block; an empty stack counts as false.
    return !stack.empty() && stack.back() == kTrueValue;
}

}  // namespace rtfproc
