// How the numeric edit box shows and reads its number, apart from any window: decimals,
// digit groups, the negative form, the limit on whole digits, and which typed characters
// the box takes. The numeric edit control applies it to its window text.
#pragma once

#include "platform/mfc/cstring.h"

namespace xtp {

class NumericFormat {
public:
    // Digits after the decimal point; 0 shows whole numbers without a point.
    int decimals = 2;
    // Largest number of digits before the point that typing may reach; -1: no limit.
    int integerDigits = -1;
    // Digits per group before the point; 0: no grouping.
    int groupLength = 3;
    char groupSeparator = ',';
    char decimalSeparator = '.';
    // The shape of a negative number: "1.1" stands for the digits, e.g. "-1.1", "(1.1)",
    // "1.1-". The default keeps the minus sign in front, which every reader of the text
    // in this program takes as negative.
    CString negativeFormat = "-1.1";

    // The text for a value, rounded half away from zero to `decimals` places. A value that
    // rounds to zero is shown without a sign.
    CString format(double value) const;
    // The number a text stands for: digits and the decimal separator in order, negative when
    // the text carries the negative form's sign (a minus, or an opening parenthesis when the
    // form has one). Other characters are ignored; no digits gives 0.
    double parse(const CString& text) const;
    // The text shown for a text set as a whole: its number reformatted.
    CString reformat(const CString& text) const { return format(parse(text)); }

    // Whether typing c into `text` at caret position `caret` (with [selStart, selEnd)
    // replaced) is taken; when it is, text and caret are updated. The minus sign (and "("
    // for a parenthesised form) switch the sign wherever the caret is.
    bool type(CString& text, int& caret, char c, int selStart = -1, int selEnd = -1) const;

private:
    bool negativeIn(const CString& text) const;
    CString applyNegative(const CString& digits) const;
};

// Rounds half away from zero to n decimals in the way the program's money helpers do.
double roundHalfAway(double value, int decimals);

}  // namespace xtp
