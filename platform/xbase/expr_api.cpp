// The EXPR4 calls: an expression parsed against a table and evaluated over its current
// record buffer.
#include "platform/xbase/data4.h"
#include "platform/xbase/tag.h"

// Parses an expression once against a table, then evaluates it afresh over the current record each
// time a value is asked for. Each value call takes the table's ApiLock and runs evaluate(), which
// leaves the typed value and its text in the handle, so a later call overwrites an earlier result.
// Length and type come from the compiled expression and need no record.
struct EXPR4 {
    DATA4* data = nullptr;
    xbase::Expr expr;
    std::unique_ptr<xbase::RecordExprSource> src;
    xbase::ExprValue value;
    std::string text;  // the last result as text
};

namespace {

using namespace xbase;

int evaluate(EXPR4* e) {
    RecordView view = currentRecord(e->data);
    // The source holds the address of a local, so it is cleared again before the status is looked
    // at, on failure too.
    e->src->setView(&view);
    ExprStatus st = e->expr.evaluate(*e->src, e->value);
    e->src->setView(nullptr);
    if (st != ExprStatus::ok) return setError(codeOf(e->data), e4expr, "expression " + e->expr.text());
    switch (e->value.type) {
    case ExprType::Char: e->text = e->value.s; break;
    case ExprType::Date: e->text = dbfFromJulian(e->value.date); break;
    case ExprType::Logical: e->text.assign(1, e->value.b ? 'T' : 'F'); break;
    case ExprType::Numeric: e->text = numberText(e->value.n, e->expr.length()); break;
    }
    return 0;
}

}  // namespace

EXPR4* expr4parse(DATA4* d4, const char* expression) {
    if (!d4 || !expression) return nullptr;
    ApiLock lock(d4);
    auto e = std::make_unique<EXPR4>();
    e->data = d4;
    e->src = std::make_unique<RecordExprSource>(&layoutOf(d4), d4alias(d4) ? d4alias(d4) : "");
    if (e->expr.compile(expression, *e->src) != ExprStatus::ok) {
        setError(codeOf(d4), e4expr, std::string("expression ") + expression);
        return nullptr;
    }
    return e.release();
}

int expr4vary(EXPR4* e4, char** result) {
    if (!e4) return e4parmNull;
    ApiLock lock(e4->data);
    int rc = evaluate(e4);
    if (rc != 0) return rc;
    // Points into the handle: the text lasts until the next value call on it or expr4free().
    if (result) *result = e4->text.data();
    return int(e4->text.size());
}

double expr4double(EXPR4* e4) {
    if (!e4) return 0;
    ApiLock lock(e4->data);
    if (evaluate(e4) != 0) return 0;
    // A date counts as its Julian day number; character and logical results, like a failed
    // evaluation, give 0.
    if (e4->value.type == ExprType::Date) return double(e4->value.date);
    return e4->value.type == ExprType::Numeric ? e4->value.n : 0;
}

int expr4true(EXPR4* e4) {
    if (!e4) return e4parmNull;
    ApiLock lock(e4->data);
    int rc = evaluate(e4);
    if (rc != 0) return rc;
    return e4->value.type == ExprType::Logical && e4->value.b ? 1 : 0;
}

const char* expr4str(EXPR4* e4) {
    if (!e4) return nullptr;
    ApiLock lock(e4->data);
    return evaluate(e4) == 0 ? e4->text.c_str() : nullptr;
}

int expr4len(EXPR4* e4) { return e4 ? e4->expr.length() : e4parmNull; }

int expr4type(EXPR4* e4) { return e4 ? int(char(e4->expr.type())) : e4parmNull; }

void expr4free(EXPR4* e4) { delete e4; }
