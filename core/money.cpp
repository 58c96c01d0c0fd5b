// Rounding, GST, amount parsing and money text: see money.h.
#include "core/money.h"

#include "core/user_message.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

const TaxCodeRow TaxCodeTable[8] = {
    {'F', true, false, 0.0},  {'G', false, false, 10.0}, {'I', false, true, 10.0},
    {'Z', false, false, 0.0}, {'1', true, false, 0.0},   {'2', false, false, 10.0},
    {'3', false, true, 10.0}, {'4', false, false, 0.0},
};

const char* const NumberWords[20] = {
    "Zero",    "One",     "Two",       "Three",    "Four",     "Five",    "Six",
    "Seven",   "Eight",   "Nine",      "Ten",      "Eleven",   "Twelve",  "Thirteen",
    "Fourteen", "Fifteen", "Sixteen",  "Seventeen", "Eighteen", "Nineteen"};

const char* const TensWords[10] = {"",      "Ten",   "Twenty",  "Thirty", "Forty",
                                   "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

double RoundAmount(double amount, int places) {
    // One extra decimal, +-5 on it, then truncate: the order matters for values such as
    // 1.005 whose binary form lies just below the half.
    double a = amount * std::pow(10.0, places + 1);
    if (a >= 0)
        a += 5;
    else
        a -= 5;
    a /= 10;
    a = std::trunc(a);
    return a / std::pow(10.0, places);
}

double RoundFloat2(double amount) {
    float f = static_cast<float>(amount);
    float a = 1000.0f * f;
    if (f >= 0)
        a += 5.0f;
    else
        a -= 5.0f;
    a /= 10.0f;
    a = std::trunc(a);
    a /= 100.0f;
    return static_cast<double>(a);
}

double SplitGst(double amount, char taxCode, double& gst) {
    gst = 0;
    const TaxCodeRow* row = nullptr;
    for (const TaxCodeRow& r : TaxCodeTable) {
        if (r.code == taxCode) {
            row = &r;
            break;
        }
    }
    if (!row) {
        if (taxCode != ' ') {
            CString msg;
            msg.Format("TaxCode %c (%02x) not valid. Please contract Ferrowin", taxCode,
                       static_cast<unsigned>(static_cast<unsigned char>(taxCode)));
            ShowUserMessage(msg);
        }
        return amount;
    }
    if (row->gstExempt) return amount;
    if (row->inclusive) {
        gst = RoundAmount(amount * row->rate / (row->rate + 100.0), 2);
        return RoundAmount(amount - gst, 2);
    }
    gst = RoundAmount(amount * row->rate / 100.0, 2);
    return amount;
}

double ParseAmount(const CString& text) {
    std::string kept;
    for (char c : text.str()) {
        if ((c >= '0' && c <= '9') || c == '.' || c == '-') kept += c;
    }
    if (kept.empty()) return 0;
    return std::strtod(kept.c_str(), nullptr);
}

CString FormatMoney(double amount) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.2f", amount);
    std::string text = buf;
    if (text == "-0.00") text = "0.00";

    // Walk from the right; a comma goes before every third integer digit, never before
    // the sign.
    size_t point = text.find('.');
    if (point == std::string::npos) point = text.size();
    std::string out = text.substr(point);
    int digits = 0;
    for (size_t i = point; i-- > 0;) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            if (digits > 0 && digits % 3 == 0) out.insert(out.begin(), ',');
            ++digits;
        }
        out.insert(out.begin(), c);
    }
    return CString(out);
}

bool AmountsEqual(double a, double b) { return std::fabs(a - b) < 0.0001; }
