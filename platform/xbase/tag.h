// Index files and tags as the table sees them: an MdxIndex is one open .mdx kept current on
// every record change (the table half calls it through IndexFile), INDEX4 and TAG4 are the
// caller's handles on it, and TAG4 gives the table its key order (TagOrder). Keys and filters
// are compiled once per open file against the table's layout.
#pragma once

#include "platform/xbase/expr.h"
#include "platform/xbase/index_hooks.h"
#include "platform/xbase/mdx.h"

#include <memory>
#include <string>
#include <vector>

namespace xbase {

// Expression access to one record image of a table.
class RecordExprSource : public ExprSource {
public:
    explicit RecordExprSource(const Layout* layout, std::string alias = {}) : m_layout(layout), m_alias(std::move(alias)) {}
    void setView(const RecordView* view) { m_view = view; }
    bool lookupField(std::string_view alias, std::string_view name, ExprField& out) const override;
    std::string_view fieldBytes(const ExprField& f) const override;
    bool deleted(int table) const override { return m_view && m_view->deleted(); }
    long recNo(int table) const override { return m_view ? m_view->recNo() : 0; }
    bool windows1252() const override { return m_layout->language == kLanguageAnsi; }

private:
    const Layout* m_layout;
    std::string m_alias;
    const RecordView* m_view = nullptr;
};

struct TagExprs {
    MdxTag* tag = nullptr;
    Expr key;
    Expr filter;  // empty: every record
    int uniqueMode = 0;  // a unique tag's r4unique / e4unique / r4uniqueContinue; 0: the connection's default
    // The record bytes the key and filter read (offset, length), the deletion flag among
    // them but for a key that is one field with no filter; empty: not known, every change
    // evaluates them.
    std::vector<std::pair<uint32_t, uint32_t>> reads;
    bool keyIsField = false;  // one field of the table: its evaluation cannot fail
    int keyField = -1;        // that field's place in the layout
};

class MdxIndex final : public IndexFile {
public:
    MdxIndex(const Layout* layout, std::string path, CODE4* c4)
        : m_layout(layout), m_path(std::move(path)), m_c4(c4) {}

    const std::string& path() const override { return m_path; }
    int check(const RecordView* before, const RecordView& after) override;
    int onAppend(const RecordView& added) override;
    int onChange(const RecordView& before, const RecordView& after) override;
    bool keysChange(const RecordView& before, const RecordView& after) override;
    int onRebuild(RecordSource& records) override;
    bool packMoves() const override;
    int onPackMove(const RecordView& before, long recNo) override;
    void onReload() override { m_file.invalidate(); }
    int flush() override { return m_file.flushDeferred(); }
    int setHold(bool held) override { return held ? m_file.beginHold() : m_file.endHold(); }
    void onTransactionEnd() override { m_file.endTransaction(); }
    int beginWrite(bool later) override { return m_file.beginWrite(later); }
    File* markToSync() override { return m_file.markToSync(); }
    void markSynced() override { m_file.markSynced(); }
    void endWrite(bool done) override { m_file.endWrite(done); }
    void setTableFiles(File* table, File* memo) override { m_file.setCompanions(table, memo); }
    void abandon() override { m_file.abandonMark(); }

    // Opens the file and compiles its tags' expressions. e4index / e4expr / e4open.
    [[nodiscard]] int open(IoContext* io, bool readOnly);
    // Creates the file with `specs` (key widths and types from the expressions) and builds it.
    [[nodiscard]] int create(IoContext* io, std::string_view tableName, const TAG4INFO* tags, bool production,
                             uint8_t language, RecordSource& records);

    // Tags over UPPER() whose keys were made with another case rule than the table's
    // (files from before keys followed the code page): they must be rebuilt before use.
    bool keysNeedNewCase() const;

    MdxFile& file() { return m_file; }
    std::vector<TagExprs>& tags() { return m_tags; }
    // The tag's key of a record image; include is false when the tag's filter rejects it.
    [[nodiscard]] int keyOf(TagExprs& t, const RecordView& view, std::string& key, bool& include);
    // Compares every tag with the table: each record it includes once, in key order. 0 or
    // e4index with `why`.
    [[nodiscard]] int check(RecordSource& records, std::string* why);

    int refs = 0;  // INDEX4 handles on this file

private:
    int compileTags();
    // Whether a change leaves `t` as it was (same), without evaluating it where it can.
    [[nodiscard]] int unchangedFor(TagExprs& t, const RecordView& before, const RecordView& after, bool& same);
    int rebuildFrom(RecordSource& records);
    // What a duplicate key does in `t`: 0 (not unique), r4unique, e4unique or r4uniqueContinue.
    int uniqueMode(const TagExprs& t) const;

    const Layout* m_layout;
    std::string m_path;
    CODE4* m_c4;
    MdxFile m_file;
    std::vector<TagExprs> m_tags;
};

}  // namespace xbase

struct TAG4;

struct INDEX4 final : xbase::IndexHandle {
    ~INDEX4() override;
    DATA4* data = nullptr;
    xbase::MdxIndex* index = nullptr;
    std::vector<std::unique_ptr<TAG4>> tags;
    std::string name;  // file name as opened, for d4index
};

struct TAG4 final : xbase::TagOrder {
    INDEX4* owner = nullptr;
    size_t which = 0;  // position in owner->index->tags()

    xbase::TagExprs& exprs() const { return owner->index->tags()[which]; }
    int top(long& recNo) override;
    int bottom(long& recNo) override;
    int skip(const xbase::RecordView& current, long n, long& recNo) override;
    long recordAhead(int k) const override;

private:
    bool changedOnDisk(const xbase::MdxEntry& at);
    // The entry a step goes from and the one it reaches, their room kept from step to step.
    xbase::MdxEntry m_from;
    xbase::MdxCursor m_to;
};
