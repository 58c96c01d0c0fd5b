// The program's two edit boxes on the toolkit's coloured edits: COXNumEdit, the numeric
// box for amounts and rates, shows read-only digits in black; CWhiteEdit, used on one page
// of the buyers' details, shows read-only text in black on a pale pink. Both only change
// colours of the base in their constructors.
#pragma once

#include "platform/xtp/ox_edit.h"

class COXNumEdit : public COXNumericEdit {
    DECLARE_DYNAMIC(COXNumEdit)
public:
    COXNumEdit();
    ~COXNumEdit() override;

protected:
    DECLARE_MESSAGE_MAP()
};

class CWhiteEdit : public COXEdit {
    DECLARE_DYNAMIC(CWhiteEdit)
public:
    CWhiteEdit();
    ~CWhiteEdit() override;

protected:
    DECLARE_MESSAGE_MAP()
};
