// Index files and tags on tables: keeping every open .mdx current on the table's changes,
// the i4* / t4* / d4tag* handles, seeks in the selected tag and tag-order walking for d4top,
// d4bottom and d4skip. Each API function takes the connection's lock.
#include "platform/xbase/tag.h"

#include "platform/xbase/data4.h"
#include "platform/xbase/table_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <unistd.h>

namespace xbase {

// ---------------------------------------------------------------- record expressions

bool RecordExprSource::lookupField(std::string_view alias, std::string_view name, ExprField& out) const {
    if (!alias.empty()) {
        if (m_alias.empty() || alias.size() != m_alias.size()) return false;
        for (size_t i = 0; i < alias.size(); ++i)
            if (std::toupper((unsigned char)alias[i]) != std::toupper((unsigned char)m_alias[i])) return false;
    }
    int i = m_layout->fieldIndex(name);
    if (i < 0) return false;
    const FieldDesc& f = m_layout->fields[size_t(i)];
    out = ExprField{0, i, f.isMemo() ? 'M' : f.type, f.len, f.dec};
    return true;
}

std::string_view RecordExprSource::fieldBytes(const ExprField& f) const {
    if (!m_view) return {};
    return m_view->bytes(f.index);
}

// ---------------------------------------------------------------- MdxIndex

namespace {

bool keySpecFor(const Expr& key, MdxTagSpec& spec) {
    switch (key.type()) {
    case ExprType::Char:
        spec.type = KeyType::Char;
        spec.keyLen = key.length();
        return spec.keyLen >= 1 && spec.keyLen <= 100;
    case ExprType::Numeric:
        spec.type = KeyType::Numeric;
        spec.keyLen = kMdxNumericKeyLen;
        return true;
    case ExprType::Date:
        spec.type = KeyType::Date;
        spec.keyLen = 8;
        return true;
    default:
        return false;
    }
}

// Notes every field an expression names as it compiles: evaluation reads the record only
// through them (and the deletion flag and the record number).
class FieldNotingSource final : public RecordExprSource {
public:
    using RecordExprSource::RecordExprSource;
    bool lookupField(std::string_view alias, std::string_view name, ExprField& out) const override {
        if (!RecordExprSource::lookupField(alias, name, out)) return false;
        fields.push_back(out.index);
        return true;
    }
    mutable std::vector<int> fields;
};

// The bytes a tag's key and filter read, when only named fields are: a change that leaves
// them alone leaves its key and inclusion as they were.
void noteReads(TagExprs& e, const Layout& layout, const std::vector<int>& fields) {
    e.reads.assign(1, {0u, 1u});
    for (int i : fields) {
        const FieldDesc& f = layout.fields[size_t(i)];
        if (f.isMemo()) {
            e.reads.clear();
            return;
        }
        e.reads.emplace_back(uint32_t(f.offset), uint32_t(f.len));
    }
    const ExprField* f = e.key.singleField();
    e.keyIsField = f && f->table == 0;
    e.keyField = e.keyIsField ? f->index : -1;
    // Such a key with no filter is its field's bytes alone: deleting or recalling the
    // record leaves it where it was.
    if (e.keyIsField && e.filter.empty()) e.reads.erase(e.reads.begin());
}

bool readsAlike(const TagExprs& t, const RecordView& a, const RecordView& b) {
    if (t.reads.empty() || a.recNo() != b.recNo()) return false;
    for (const auto& [offset, len] : t.reads)
        if (std::memcmp(a.image() + offset, b.image() + offset, len) != 0) return false;
    return true;
}

}  // namespace

int MdxIndex::compileTags() {
    m_tags.clear();
    FieldNotingSource src(m_layout);
    for (MdxTag* t : m_file.tags()) {
        TagExprs e;
        e.tag = t;
        src.fields.clear();
        if (e.key.compile(t->spec().expression, src) != ExprStatus::ok) return e4expr;
        MdxTagSpec want;
        if (!keySpecFor(e.key, want) || want.type != t->keyType()) return e4index;
        if (!t->spec().filter.empty() && (e.filter.compile(t->spec().filter, src) != ExprStatus::ok ||
                                          e.filter.type() != ExprType::Logical))
            return e4expr;
        noteReads(e, *m_layout, src.fields);
        m_tags.push_back(std::move(e));
    }
    return 0;
}

// A change that leaves every byte the tag reads as it was has the same key and inclusion
// before and after: nothing to do, but for the failure of a key that is not a plain field,
// which evaluating the new image once gives as evaluating both would.
int MdxIndex::unchangedFor(TagExprs& t, const RecordView& before, const RecordView& after, bool& same) {
    same = readsAlike(t, before, after);
    if (!same || t.keyIsField) return 0;
    std::string key;
    bool include;
    return keyOf(t, after, key, include);
}

int MdxIndex::open(IoContext* io, bool readOnly) {
    int rc = m_file.open(io, m_path, readOnly);
    if (rc != 0) return rc == e4index ? e4index : e4open;
    rc = compileTags();
    if (rc != 0) m_file.close();
    return rc;
}

int MdxIndex::create(IoContext* io, std::string_view tableName, const TAG4INFO* tags, bool production,
                     uint8_t language, RecordSource& records) {
    std::vector<MdxTagSpec> specs;
    RecordExprSource src(m_layout);
    for (const TAG4INFO* t = tags; t && t->name; ++t) {
        MdxTagSpec s;
        s.name = t->name;
        s.expression = t->expression ? t->expression : "";
        s.filter = t->filter ? t->filter : "";
        s.unique = t->unique != 0;
        s.descending = t->descending != 0;
        Expr key;
        if (s.name.empty() || s.name.size() > 10 || key.compile(s.expression, src) != ExprStatus::ok) return e4tagName;
        if (!keySpecFor(key, s)) return e4index;
        specs.push_back(std::move(s));
    }
    if (specs.empty()) return e4parm;
    int rc = m_file.create(io, m_path, tableName, specs, production, language);
    if (rc == 0) rc = compileTags();
    for (size_t i = 0; rc == 0 && i < m_tags.size(); ++i) m_tags[i].uniqueMode = tags[i].unique;
    if (rc == 0) rc = onRebuild(records);
    if (rc != 0) m_file.close();
    return rc;
}

int MdxIndex::keyOf(TagExprs& t, const RecordView& view, std::string& key, bool& include) {
    RecordExprSource src(m_layout);
    src.setView(&view);
    include = true;
    if (!t.filter.empty()) {
        ExprStatus st;
        include = t.filter.isTrue(src, &st);
        if (st != ExprStatus::ok) include = false;
    }
    // A key that is one field comes from its bytes: no evaluation needed.
    if (const ExprField* f = t.key.singleField(); f && f->table == 0) {
        const std::string_view bytes = view.bytes(f->index);
        switch (t.tag->keyType()) {
        case KeyType::Char: key = mdxCharKey(bytes, t.tag->keyLen()); break;
        case KeyType::Numeric: key = mdxNumericKey(bytes); break;
        case KeyType::Date: key = mdxDateKey(julianFromDbf(bytes)); break;
        }
        return 0;
    }
    ExprValue v;
    if (t.key.evaluate(src, v) != ExprStatus::ok) return e4expr;
    switch (t.tag->keyType()) {
    case KeyType::Char: key = mdxCharKey(v.s, t.tag->keyLen()); break;
    case KeyType::Numeric:
        // A plain field keeps its exact decimal text; computed numbers go through double.
        if (const ExprField* f = t.key.singleField()) key = mdxNumericKey(view.bytes(f->index));
        else key = mdxNumericKey(v.n);
        break;
    case KeyType::Date: key = mdxDateKey(v.date); break;
    }
    return 0;
}

int MdxIndex::uniqueMode(const TagExprs& t) const {
    if (!t.tag->spec().unique) return 0;
    int m = t.uniqueMode ? t.uniqueMode : (m_c4 ? m_c4->errDefaultUnique : 0);
    return m == r4unique || m == e4unique ? m : r4uniqueContinue;
}

int MdxIndex::check(const RecordView* before, const RecordView& after) {
    for (TagExprs& t : m_tags) {
        int mode = uniqueMode(t);
        // A new record can only be refused for a duplicate in a refusing unique tag.
        if (!before && mode != r4unique && mode != e4unique) continue;
        bool same = false;
        int rc = before ? unchangedFor(t, *before, after, same) : 0;
        if (rc != 0) return rc;
        if (same) continue;
        std::string oldKey, newKey;
        bool oldIn = false, newIn;
        rc = before ? keyOf(t, *before, oldKey, oldIn) : 0;
        if (rc == 0) rc = keyOf(t, after, newKey, newIn);
        if (rc != 0) return rc;
        if (before && oldIn == newIn && (!oldIn || oldKey == newKey)) continue;
        bool present = false;
        // A unique tag leaves a duplicate out, and its key may have no entry at all once the
        // holder moved on, so only other tags must hold the old key.
        if (oldIn && !mode) {
            if ((rc = t.tag->holds(oldKey, uint32_t(before->recNo()), present)) != 0) return rc;
            if (!present) return e4index;
        }
        if (newIn && (mode == r4unique || mode == e4unique)) {
            if ((rc = t.tag->holds(newKey, 0, present)) != 0) return rc;
            if (present) return mode;
        }
    }
    return 0;
}

int MdxIndex::onAppend(const RecordView& added) {
    for (TagExprs& t : m_tags) {
        std::string key;
        bool include;
        int rc = keyOf(t, added, key, include);
        if (rc != 0) return rc;
        if (!include) continue;
        rc = t.tag->insert(key, uint32_t(added.recNo()));
        if (rc == r4unique && uniqueMode(t) != r4uniqueContinue) return uniqueMode(t);
        if (rc < 0) return rc;  // r4unique in "keep one": the tag keeps its first record
    }
    return 0;
}

int MdxIndex::onChange(const RecordView& before, const RecordView& after) {
    for (TagExprs& t : m_tags) {
        bool same = false;
        int rc = unchangedFor(t, before, after, same);
        if (rc != 0) return rc;
        if (same) continue;
        std::string oldKey, newKey;
        bool oldIn, newIn;
        rc = keyOf(t, before, oldKey, oldIn);
        if (rc == 0) rc = keyOf(t, after, newKey, newIn);
        if (rc != 0) return rc;
        if (oldIn == newIn && (!oldIn || oldKey == newKey)) continue;
        int mode = uniqueMode(t);
        if (oldIn && (rc = t.tag->remove(oldKey, uint32_t(before.recNo()))) < 0) return rc;
        if (rc == r4entry && !mode) return e4index;
        if (newIn && (rc = t.tag->insert(newKey, uint32_t(after.recNo()))) < 0) return rc;
        if (rc == r4unique && mode != r4uniqueContinue) return mode;
    }
    return 0;
}

bool MdxIndex::keysChange(const RecordView& before, const RecordView& after) {
    for (TagExprs& t : m_tags) {
        if (readsAlike(t, before, after)) continue;
        std::string oldKey, newKey;
        bool oldIn = false, newIn = false;
        // A key that cannot be made: onChange meets the failure, under the mark.
        if (keyOf(t, before, oldKey, oldIn) != 0 || keyOf(t, after, newKey, newIn) != 0) return true;
        if (oldIn != newIn || (oldIn && oldKey != newKey)) return true;
    }
    return false;
}

// A unique tag's entry goes to the first holder of a key: a removed holder's key passes to
// the next, which only a rebuild finds.
bool MdxIndex::packMoves() const {
    for (const TagExprs& t : m_tags)
        if (t.tag->spec().unique) return false;
    return true;
}

int MdxIndex::onPackMove(const RecordView& before, long recNo) {
    for (TagExprs& t : m_tags) {
        std::string oldKey, newKey;
        bool oldIn = false, newIn = false;
        int rc = keyOf(t, before, oldKey, oldIn);
        if (rc == 0 && recNo > 0) {
            RecordView after(&before.layout(), before.image(), recNo, before.memoReader());
            rc = keyOf(t, after, newKey, newIn);
        }
        if (rc != 0) return rc;
        if (oldIn && newIn && oldKey == newKey) rc = t.tag->renumber(oldKey, uint32_t(before.recNo()), uint32_t(recNo));
        else {
            if (oldIn) rc = t.tag->remove(oldKey, uint32_t(before.recNo()));
            if (rc == 0 && newIn) rc = t.tag->insert(newKey, uint32_t(recNo));
        }
        if (rc != 0) return rc;
    }
    return 0;
}

bool MdxIndex::keysNeedNewCase() const {
    if (m_layout->language != kLanguageAnsi || m_file.caseRules() == m_layout->language) return false;
    for (const TagExprs& t : m_tags)
        if (strcasestr(t.tag->spec().expression.c_str(), "UPPER") || strcasestr(t.tag->spec().filter.c_str(), "UPPER"))
            return true;
    return false;
}

int MdxIndex::onRebuild(RecordSource& records) {
    // The table's buffered records go down first: the rebuilt tags name them.
    if (auto* table = dynamic_cast<TableFile*>(&records))
        if (int r = table->writeBehind(); r != 0) return r;
    int rc = m_file.beginWrite();
    if (rc != 0) return rc;
    rc = rebuildFrom(records);
    // One that fails part-way keeps its mark: the next open rebuilds (its tag headers stay
    // readable, see MdxFile::rebuild).
    m_file.endWrite(rc == 0);
    return rc;
}

int MdxIndex::rebuildFrom(RecordSource& records) {
    m_file.setCaseRules(m_layout->language);
    BuildScratch scratch;  // before the entries, which take their room from it
    std::vector<MdxKeys> entries;
    entries.reserve(m_tags.size());
    for (size_t t = 0; t < m_tags.size(); ++t) entries.emplace_back(&scratch);
    long n = records.recordCount();
    for (size_t t = 0; t < m_tags.size(); ++t) {
        entries[t].keys.reserve(size_t(std::max(n, 0L)) * size_t(std::max(m_tags[t].tag->keyLen(), 0)));
        entries[t].recNos.reserve(size_t(std::max(n, 0L)));
    }
    // A tag without a filter whose key is one field of the record writes its key straight
    // into its entries, as keyOf makes it: a string a key, copied in, was a third of a build.
    std::vector<const ExprField*> direct(m_tags.size(), nullptr);
    for (size_t t = 0; t < m_tags.size(); ++t)
        if (const ExprField* f = m_tags[t].key.singleField(); f && f->table == 0 && m_tags[t].filter.empty())
            direct[t] = f;
    // Such a tag has a key a record: its entries are laid out at once, a record's at r - 1.
    for (size_t t = 0; t < m_tags.size(); ++t)
        if (direct[t]) {
            entries[t].keys.resize(size_t(std::max(n, 0L)) * size_t(std::max(m_tags[t].tag->keyLen(), 0)));
            entries[t].recNos.resize(size_t(std::max(n, 0L)));
        }
    std::string key;
    std::string image(size_t(records.layout().recordLen), ' ');
    auto* table = dynamic_cast<TableFile*>(&records);
    if (table) table->dropReadAhead();
    for (long r = 1; r <= n; ++r) {
        int rc = table ? table->readSequential(r, image.data()) : records.readRecord(r, image);
        if (rc != 0) {
            if (table) table->dropReadAhead();
            return rc;
        }
        RecordView view(&records.layout(), image.data(), r, records.memoReader());
        for (size_t t = 0; t < m_tags.size(); ++t) {
            if (direct[t]) {
                MdxTag& tag = *m_tags[t].tag;
                const size_t len = size_t(std::max(tag.keyLen(), 0));
                const std::string_view bytes = view.bytes(direct[t]->index);
                entries[t].recNos[size_t(r - 1)] = uint32_t(r);
                char* out = entries[t].keys.data() + size_t(r - 1) * len;
                switch (tag.keyType()) {
                case KeyType::Char: {
                    const size_t take = std::min(bytes.size(), len);
                    std::memcpy(out, bytes.data(), take);
                    if (take < len) std::memset(out + take, ' ', len - take);
                    break;
                }
                case KeyType::Numeric:
                case KeyType::Date: {
                    char made[kMdxNumericKeyLen] = {};
                    size_t madeLen = kMdxNumericKeyLen;
                    if (tag.keyType() == KeyType::Numeric) mdxNumericKeyInto(bytes, made);
                    else mdxDateKeyInto(julianFromDbf(bytes), made), madeLen = 8;
                    const size_t take = std::min(madeLen, len);
                    std::memcpy(out, made, take);
                    if (take < len) std::memset(out + take, 0, len - take);
                    break;
                }
                }
                continue;
            }
            bool include;
            if ((rc = keyOf(m_tags[t], view, key, include)) != 0) {
                if (table) table->dropReadAhead();
                return rc;
            }
            if (!include) continue;
            entries[t].add(key, uint32_t(r), *m_tags[t].tag);
        }
    }
    if (table) table->dropReadAhead();
    return m_file.rebuild(entries, &scratch);
}

int MdxIndex::check(RecordSource& records, std::string* why) {
    long n = records.recordCount();
    std::string image;
    std::vector<std::vector<MdxEntry>> want(m_tags.size());
    for (long r = 1; r <= n; ++r) {
        int rc = records.readRecord(r, image);
        if (rc != 0) return rc;
        RecordView view(&records.layout(), image.data(), r, records.memoReader());
        for (size_t t = 0; t < m_tags.size(); ++t) {
            MdxEntry e;
            bool include;
            if ((rc = keyOf(m_tags[t], view, e.key, include)) != 0) return rc;
            if (include) want[t].push_back({std::move(e.key), uint32_t(r)});
        }
    }
    for (size_t t = 0; t < m_tags.size(); ++t) {
        MdxTag& tag = *m_tags[t].tag;
        auto bad = [&](const std::string& w) {
            if (why) *why = "tag " + tag.name() + ": " + w;
            return e4index;
        };
        std::string tree;
        if (tag.check(&tree) != 0) return bad(tree);
        std::vector<MdxEntry>& es = want[t];
        std::vector<MdxEntry> have;
        if (tag.entries(have) != 0) return bad("unreadable");
        if (tag.spec().unique) {
            // dBASE's rule: the first holder of a key keeps it, a later record with the key
            // has no entry until a reindex, and a holder that moves on takes its entry along.
            // So each key once, and each entry the key of its record.
            std::vector<const std::string*> keyOfRecord(size_t(n) + 1, nullptr);
            for (const MdxEntry& e : es) keyOfRecord[e.recNo] = &e.key;
            for (size_t i = 0; i < have.size(); ++i) {
                const uint32_t r = have[i].recNo;
                if (i > 0 && tag.compareKeys(have[i - 1].key.data(), have[i].key.data()) == 0)
                    return bad("entry " + std::to_string(i + 1) + " repeats the key of entry " + std::to_string(i));
                if (r < 1 || r > uint32_t(n) || !keyOfRecord[r] ||
                    tag.compareKeys(have[i].key.data(), keyOfRecord[r]->data()) != 0)
                    return bad("entry " + std::to_string(i + 1) + " is record " + std::to_string(r) +
                               ", which does not have its key");
            }
            continue;
        }
        std::stable_sort(es.begin(), es.end(), [&](const MdxEntry& a, const MdxEntry& b) {
            int c = tag.compareKeys(a.key.data(), b.key.data());
            return c != 0 ? c < 0 : a.recNo < b.recNo;
        });
        if (have.size() != es.size())
            return bad(std::to_string(have.size()) + " entries for " + std::to_string(es.size()) + " records");
        for (size_t i = 0; i < es.size(); ++i)
            if (have[i].recNo != es[i].recNo || tag.compareKeys(have[i].key.data(), es[i].key.data()) != 0)
                return bad("entry " + std::to_string(i + 1) + " is record " + std::to_string(have[i].recNo) +
                           ", expected record " + std::to_string(es[i].recNo));
    }
    return 0;
}

// ---------------------------------------------------------------- helpers

namespace {

std::vector<INDEX4*> indexesOf(DATA4* d4) {
    std::vector<INDEX4*> r;
    for (IndexHandle* h : d4->indexHandles)
        if (auto* i = dynamic_cast<INDEX4*>(h)) r.push_back(i);
    return r;
}

MdxIndex* attachedIndex(DATA4* d4, const std::string& path) {
    for (IndexFile* f : indexFiles(d4))
        if (f->path() == path)
            if (auto* m = dynamic_cast<MdxIndex*>(f)) return m;
    return nullptr;
}

INDEX4* makeHandle(DATA4* d4, MdxIndex* index, const char* name) {
    auto* i4 = new INDEX4;
    i4->data = d4;
    i4->index = index;
    i4->name = name ? name : index->path();
    index->refs++;
    for (size_t t = 0; t < index->tags().size(); ++t) {
        auto tag = std::make_unique<TAG4>();
        tag->owner = i4;
        tag->which = t;
        i4->tags.push_back(std::move(tag));
    }
    addIndexHandle(d4, i4);
    return i4;
}

// A writer killed between a change's first and last write left its mark: the tags are
// rebuilt from the table, under the table lock so that no live writer moves underneath.
int recoverDeadWriters(DATA4* d4, MdxIndex& index) {
    std::vector<int> dead;
    int rc = index.file().takeDeadSlots(dead);
    if (rc != 0 || dead.empty()) return rc;
    TableFile& t = tableOf(d4);
    static const char kRecoveryOwner = 0;
    rc = t.conn().retry([&] { return t.tryLock(&kRecoveryOwner, LockKind::File, 0); });
    if (rc == r4locked) {
        // Someone holds records for a long time: open as it is; the marks stay for the
        // next open to rebuild.
        index.file().releaseSlots(dead, false);
        return 0;
    }
    if (rc == 0) {
        rc = index.onRebuild(recordSource(d4));
        t.unlock(&kRecoveryOwner, LockKind::File, 0);
    }
    if (rc == 0) index.file().releaseSlots(dead);
    return rc;
}

// Opens (or shares) an index file on the table. `code` receives the failure.
INDEX4* openIndex(DATA4* d4, const std::string& path, const char* name, int& code) {
    code = 0;
    MdxIndex* index = attachedIndex(d4, path);
    if (!index) {
        auto fresh = std::make_unique<MdxIndex>(&layoutOf(d4), path, codeOf(d4));
        // A table opened for reading only (asked, or its folder refuses writes) reads its
        // index as it stands: nothing is repaired or rebuilt.
        const bool readOnly = codeOf(d4)->readOnly != 0 || tableOf(d4).readOnly();
        code = fresh->open(ioOf(d4), readOnly);
        if (code == 0 && !readOnly) code = recoverDeadWriters(d4, *fresh);
        // Keys upper-cased the ASCII way are rebuilt once, so the tag's order is its key's.
        if (code == 0 && !readOnly && fresh->keysNeedNewCase()) code = fresh->onRebuild(recordSource(d4));
        if (code != 0) return nullptr;
        index = fresh.release();
        attachIndexFile(d4, index);
    }
    return makeHandle(d4, index, name);
}

std::string baseName(const std::string& path) {
    size_t s = path.find_last_of("/\\");
    std::string b = s == std::string::npos ? path : path.substr(s + 1);
    size_t dot = b.rfind('.');
    if (dot != std::string::npos) b.resize(dot);
    for (char& c : b) c = char(std::tolower((unsigned char)c));
    return b;
}

TAG4* tagOf(DATA4* d4) { return dynamic_cast<TAG4*>(selectedTag(d4)); }

// Seek key bytes for a tag from the caller's text. The empty text stays empty on every
// tag: it finds the first key, and seekNext with it visits every key.
std::string probeFor(const MdxTag& t, std::string_view text) {
    if (text.empty()) return {};
    switch (t.keyType()) {
    case KeyType::Char: return std::string(text.substr(0, size_t(t.keyLen())));
    case KeyType::Numeric: return mdxNumericKey(text);
    default: return mdxDateKey(julianFromDbf(text));
    }
}

// Whether an entry's key is what a seek for `probe` finds (a shorter text is a prefix).
bool probeMatches(MdxTag& t, const std::string& probe, const std::string& key) {
    if (probe.empty()) return true;
    int prefix = t.keyType() == KeyType::Char && probe.size() < size_t(t.keyLen()) ? int(probe.size()) : 0;
    return t.compareKeys(key.data(), probe.data(), prefix) == 0;
}

// Whether another process may be between a record's write and its index entry's: it has
// the index in use for writing, or holds locks in the table (a table lock keeps its index
// changes back until the unlock while the records it changes are on disk already).
bool writerAtWork(DATA4* d4, MdxIndex& index) {
    return index.file().othersWriting() || tableOf(d4).dbf().firstHeld(lockrange::kBase, lockrange::kFileSpan) >= 0;
}

// Stands the table on the seek's result. The record must carry the entry's key: an entry
// that names a record with another key is index damage, and the seek never answers with
// that record. While another process is at work on the table such an entry may only be
// stale (its record written, the entry not yet): it is passed over, and the seek answers
// from the entries after it.
int landOn(DATA4* d4, int rc, MdxCursor c, bool found, const std::string& probe) {
    TAG4* tag = tagOf(d4);
    MdxTag& t = *tag->exprs().tag;
    for (;;) {
        if (rc == r4eof) return goEofState(d4);
        if (rc != r4success) return rc;
        int g = 0;
        bool read = false;
        {
            // A record read while nothing has been written since comes from memory, in a look
            // of its own after the index's, and so is a chunk that scattered seeks came back
            // to often enough, or a run of records that seeks in record order go through; any
            // other is read alone.
            FreshLook look;
            TableFile& table = tableOf(d4);
            const long r = long(c.entry.recNo);
            if (table.runDue(r) || table.inMemory(r) || table.chunkDue(r)) {
                g = goRecord(d4, long(c.entry.recNo));
                read = true;
            }
        }
        if (!read) g = goRecord(d4, long(c.entry.recNo));
        if (g != 0 && g != r4entry) return g;
        std::string key;
        bool include = false;
        if (g == 0 && (rc = tag->owner->index->keyOf(tag->exprs(), currentRecord(d4), key, include)) != 0)
            return setError(codeOf(d4), rc, "key");
        if (g == 0 && include && key == c.entry.key) return found ? r4success : r4after;
        if (!writerAtWork(d4, *tag->owner->index)) {
            (void)goEofState(d4);
            return setError(codeOf(d4), e4index,
                            "the index entry of record " + std::to_string(c.entry.recNo) + " holds another key");
        }
        const MdxEntry stale = c.entry;
        rc = t.next(stale, c);
        found = rc == r4success && probeMatches(t, probe, c.entry.key);
    }
}

int seekProbe(DATA4* d4, const std::string& probe) {
    TAG4* tag = tagOf(d4);
    if (!tag) return setError(codeOf(d4), e4index, "seek without a selected tag");
    int rc = flushRecord(d4);
    if (rc != 0) return rc;
    MdxCursor c;
    bool found = false;
    MdxTag& t = *tag->exprs().tag;
    {
        // The index as it stands at the seek's start, looked at once as a step looks (the
        // engine's write counts, not a read of the change counter); the record is read on
        // its own below.
        FreshLook look;
        if (probe.empty()) {
            rc = t.first(c);
            found = true;
        } else {
            rc = t.seek(probe, c, found);
        }
    }
    return landOn(d4, rc, c, found, probe);
}

int seekNextProbe(DATA4* d4, const std::string& probe) {
    TAG4* tag = tagOf(d4);
    if (!tag) return setError(codeOf(d4), e4index, "seek without a selected tag");
    int rc = flushRecord(d4);
    if (rc != 0) return rc;
    if (d4->eof || d4->recNo < 1) return seekProbe(d4, probe);
    TagExprs& t = tag->exprs();
    std::string key;
    bool include;
    if ((rc = tag->owner->index->keyOf(t, currentRecord(d4), key, include)) != 0) return setError(codeOf(d4), rc, "key");
    if (!include || !probeMatches(*t.tag, probe, key)) return seekProbe(d4, probe);
    MdxCursor c;
    rc = t.tag->next(MdxEntry{key, uint32_t(d4->recNo)}, c);
    return landOn(d4, rc, c, rc == r4success && probeMatches(*t.tag, probe, c.entry.key), probe);
}

}  // namespace

}  // namespace xbase

using namespace xbase;

// ---------------------------------------------------------------- handles

INDEX4::~INDEX4() {
    if (!data) return;
    removeIndexHandle(data, this);
    if (TAG4* sel = dynamic_cast<TAG4*>(selectedTag(data)); sel && sel->owner == this) setSelectedTag(data, nullptr);
    if (index && --index->refs == 0) {
        // Closing writes what the file kept back; the table's buffered records go first.
        TableFile& table = tableOf(data);
        if (!table.conn().inTransaction()) (void)table.writeBehind();
        detachIndexFile(data, index);
        delete index;
    }
}

int TAG4::top(long& recNo) {
    MdxCursor c;
    int rc = exprs().tag->first(c);
    if (rc == r4success) recNo = long(c.entry.recNo);
    return rc;
}

int TAG4::bottom(long& recNo) {
    MdxCursor c;
    int rc = exprs().tag->last(c);
    if (rc == r4success) recNo = long(c.entry.recNo);
    return rc;
}

// Whether the record's key on disk differs from `at` (another process changed it since this
// handle read it, and the tag has moved on with it).
bool TAG4::changedOnDisk(const MdxEntry& at) {
    std::string image;
    TableFile& table = tableOf(owner->data);
    if (table.readRecord(long(at.recNo), image) != 0) return true;
    RecordView view(&table.layout(), image.data(), long(at.recNo), table.memoReader());
    std::string key;
    bool include;
    if (owner->index->keyOf(exprs(), view, key, include) != 0) return true;
    return !include || key != at.key;
}

namespace {

// The D key of a field's CCYYMMDD text, as mdxDateKey(julianFromDbf()) makes it; false for
// text that is no valid date (keyOf's rule decides those).
bool dateKeyInto(const char* s, char* key) {
    uint64_t x;
    std::memcpy(&x, s, 8);
    // Eight digits at once: each byte 0x30..0x39, so 0x30..0x3F with 6 added.
    constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ull, kZeros = 0x3030303030303030ull;
    if ((x & kHigh) != kZeros || ((x + 0x0606060606060606ull) & kHigh) != kZeros) return false;
    const auto v = [s](int i) { return int(s[i] - '0'); };
    const long julian = julianFromYmd(v(0) * 1000 + v(1) * 100 + v(2) * 10 + v(3), v(4) * 10 + v(5), v(6) * 10 + v(7));
    if (julian == 0) return false;
    mdxDateKeyInto(julian, key);
    return true;
}

// The tag's key of the record a step goes from. A key that is one field with no filter is
// made here from the field's bytes into the caller's string (a step makes one a record);
// any other through keyOf, which gives the same bytes.
int stepKey(MdxIndex& index, TagExprs& t, const RecordView& view, std::string& key, bool& include) {
    if (t.keyField >= 0 && t.filter.empty()) {
        const std::string_view bytes = view.bytes(t.keyField);
        const size_t len = size_t(t.tag->keyLen());
        include = true;
        switch (t.tag->keyType()) {
        case KeyType::Char:
            if (key.size() == len && bytes.size() >= len) {
                std::memcpy(key.data(), bytes.data(), len);
            } else {
                key.assign(bytes.substr(0, len));
                key.resize(len, ' ');
            }
            return 0;
        case KeyType::Numeric:
            if (key.size() != kMdxNumericKeyLen) key.resize(kMdxNumericKeyLen);
            mdxNumericKeyInto(bytes, key.data());
            return 0;
        case KeyType::Date:
            if (key.size() != 8) key.resize(8);
            if (bytes.size() == 8 && dateKeyInto(bytes.data(), key.data())) return 0;
            break;
        }
    }
    return index.keyOf(t, view, key, include);
}

}  // namespace

int TAG4::skip(const RecordView& current, long n, long& recNo) {
    TagExprs& t = exprs();
    MdxEntry& at = m_from;
    MdxCursor& c = m_to;
    bool include;
    int rc = stepKey(*owner->index, t, current, at.key, include);
    if (rc != 0) return rc;
    at.recNo = uint32_t(current.recNo());
    for (long i = 0; i < (n < 0 ? -n : n); ++i) {
        bool found = true;
        bool* check = i == 0 && include ? &found : nullptr;
        rc = n > 0 ? t.tag->next(at, c, check) : t.tag->prev(at, c, check);
        if (check && !found && (rc == r4success || rc == r4eof || rc == r4bof)) {
            // Moving past an entry the tag does not hold would jump or cycle. The quick look
            // sees only entries in record order: the tag is asked in full.
            if ((rc = t.tag->find(at, found)) != 0) return rc;
            // A unique tag leaves duplicates out: a walk from one goes on from its key.
            if (!found && !t.tag->spec().unique && !changedOnDisk(at) && !owner->index->file().othersWriting())
                return e4index;
            rc = n > 0 ? t.tag->next(at, c) : t.tag->prev(at, c);
        }
        if (rc == r4bof) {
            MdxCursor first;
            int f = t.tag->first(first);
            if (f == r4success) recNo = long(first.entry.recNo);
            return f == r4success ? r4bof : (f == r4eof ? r4eof : f);
        }
        if (rc != r4success) return rc;
        if (at.key.size() == c.entry.key.size()) std::memcpy(at.key.data(), c.entry.key.data(), at.key.size());
        else at.key = c.entry.key;
        at.recNo = c.entry.recNo;
    }
    recNo = long(at.recNo);
    return r4success;
}

long TAG4::recordAhead(int k) const { return long(exprs().tag->recordAhead(k)); }

// ---------------------------------------------------------------- the provider

namespace {

INDEX4* createIndexFile(DATA4* d4, const char* fileName, const TAG4INFO* tags, int& code) {
    code = 0;
    std::string path = fileName && *fileName ? nativePath(fileName, "mdx") : productionIndexPath(d4);
    // Office file names differ in case only ("newIntBear.dbf", "newintbear.mdx"); they name
    // the same production index on the offices' file servers.
    bool production = strcasecmp(path.c_str(), productionIndexPath(d4).c_str()) == 0;
    // Replacing a file this handle has open closes it first; a file other handles use stays.
    if (MdxIndex* open = attachedIndex(d4, path)) {
        std::vector<INDEX4*> mine;
        for (INDEX4* i : indexesOf(d4))
            if (i->index == open) mine.push_back(i);
        if (int(mine.size()) != open->refs) {
            code = e4index;
            return nullptr;
        }
        for (INDEX4* i : mine) delete i;
    }
    auto fresh = std::make_unique<MdxIndex>(&layoutOf(d4), path, codeOf(d4));
    code = fresh->create(ioOf(d4), tableOf(d4).baseName(), tags, production, layoutOf(d4).language, recordSource(d4));
    if (code != 0) {
        // A file half made would be refused by every open: it goes, and a production index
        // it replaced is no longer named by the table.
        if (code != r4noCreate && ::access(path.c_str(), F_OK) == 0) {
            ::unlink(path.c_str());
            if (production && layoutOf(d4).mdxFlag) (void)setProductionFlag(d4, false);
        }
        return nullptr;
    }
    if (production && (code = setProductionFlag(d4, true)) != 0) return nullptr;
    MdxIndex* index = fresh.release();
    attachIndexFile(d4, index);
    return makeHandle(d4, index, fileName);
}

class Provider final : public IndexProvider {
public:
    int openProduction(DATA4* d4) override {
        int code;
        return openIndex(d4, productionIndexPath(d4), nullptr, code) ? 0 : code;
    }
    int createIndex(DATA4* d4, const char* fileName, const TAG4INFO* tags) override {
        int code;
        return createIndexFile(d4, fileName, tags, code) ? 0 : code;
    }
    void keepUniqueModes(DATA4* d4, const TAG4INFO* tags) override {
        MdxIndex* index = attachedIndex(d4, productionIndexPath(d4));
        if (!index) return;
        for (TagExprs& t : index->tags())
            for (const TAG4INFO* i = tags; i && i->name; ++i)
                if (strcasecmp(t.tag->spec().name.c_str(), i->name) == 0) t.uniqueMode = i->unique;
    }
};

Provider g_provider;
struct Registrar {
    Registrar() { setIndexProvider(&g_provider); }
} g_registrar;

bool usable(DATA4* d4) { return d4 && pendingError(codeOf(d4)) == 0; }

}  // namespace

// ---------------------------------------------------------------- API

INDEX4* i4open(DATA4* d4, const char* fileName) {
    if (!d4 || !fileName) return nullptr;
    ApiLock lock(d4);
    if (!usable(d4)) return nullptr;
    int code;
    INDEX4* i4 = openIndex(d4, nativePath(fileName, "mdx"), fileName, code);
    if (!i4) {
        setError(codeOf(d4), code, std::string("cannot open index ") + fileName);
        return nullptr;
    }
    if (!i4->tags.empty()) setSelectedTag(d4, i4->tags.front().get());
    return i4;
}

INDEX4* i4create(DATA4* d4, const char* fileName, const TAG4INFO* tags) {
    if (!d4 || !tags) return nullptr;
    ApiLock lock(d4);
    if (!usable(d4)) return nullptr;
    if (flushRecord(d4) != 0) return nullptr;
    int code;
    INDEX4* i4 = createIndexFile(d4, fileName, tags, code);
    if (!i4) setError(codeOf(d4), code, std::string("cannot create index ") + (fileName ? fileName : "(production)"));
    return i4;
}

int i4close(INDEX4* i4) {
    if (!i4) return 0;  // closing a null index is allowed
    ApiLock lock(i4->data);
    delete i4;
    return 0;
}

namespace {
// A rebuild reads every record and rewrites every tag: it runs under the table lock, taken
// here unless the connection holds it. r4locked when another holds a lock of the table.
template <class Body>
int underTableLock(DATA4* d4, Body&& body) {
    TableFile& t = tableOf(d4);
    bool own = false;
    if (!t.locks().holdsFile()) {
        int rc = t.conn().retry([&] { return t.tryLock(d4, LockKind::File, 0); });
        if (rc != 0) return rc;
        own = true;
    }
    int rc = body();
    if (own)
        if (int r = t.unlock(d4, LockKind::File, 0); r != 0 && rc == 0) rc = r;
    return rc;
}
}  // namespace

int i4reindex(INDEX4* i4) {
    if (!i4) return e4parmNull;
    ApiLock lock(i4->data);
    int rc = flushRecord(i4->data);
    if (rc == 0) rc = underTableLock(i4->data, [&] { return i4->index->onRebuild(recordSource(i4->data)); });
    return rc < 0 ? setError(codeOf(i4->data), rc, "reindex") : rc;
}

TAG4* i4tag(INDEX4* i4, const char* tagName) {
    if (!i4 || !tagName) return nullptr;
    ApiLock lock(i4->data);
    MdxTag* t = i4->index->file().tag(tagName);
    for (auto& tag : i4->tags)
        if (tag->exprs().tag == t && t) return tag.get();
    if (codeOf(i4->data)->errTagName) setError(codeOf(i4->data), e4tagName, std::string("no tag ") + tagName);
    return nullptr;
}

INDEX4* d4index(DATA4* d4, const char* fileName) {
    if (!d4) return nullptr;
    ApiLock lock(d4);
    std::vector<INDEX4*> all = indexesOf(d4);
    if (!fileName) return all.empty() ? nullptr : all.front();
    std::string want = baseName(fileName);
    for (INDEX4* i : all)
        if (baseName(i->index->path()) == want) return i;
    return nullptr;
}

TAG4* d4tag(DATA4* d4, const char* tagName) {
    if (!d4 || !tagName) return nullptr;
    ApiLock lock(d4);
    for (INDEX4* i : indexesOf(d4))
        if (MdxTag* t = i->index->file().tag(tagName))
            for (auto& tag : i->tags)
                if (tag->exprs().tag == t) return tag.get();
    if (codeOf(d4)->errTagName) setError(codeOf(d4), e4tagName, std::string("no tag ") + tagName);
    return nullptr;
}

TAG4* d4tagSelected(DATA4* d4) {
    if (!d4) return nullptr;
    ApiLock lock(d4);
    return tagOf(d4);
}

TAG4* d4tagDefault(DATA4* d4) {
    if (!d4) return nullptr;
    ApiLock lock(d4);
    if (TAG4* t = tagOf(d4)) return t;
    for (INDEX4* i : indexesOf(d4))
        if (!i->tags.empty()) return i->tags.front().get();
    return nullptr;
}

TAG4* d4tagNext(DATA4* d4, TAG4* tag) {
    if (!d4) return nullptr;
    ApiLock lock(d4);
    bool take = tag == nullptr;
    for (INDEX4* i : indexesOf(d4))
        for (auto& t : i->tags) {
            if (take) return t.get();
            if (t.get() == tag) take = true;
        }
    return nullptr;
}

void d4tagSelect(DATA4* d4, TAG4* tag) {
    if (!d4) return;
    ApiLock lock(d4);
    if (tag && tag->owner->data != d4) return;  // another handle's tag
    setSelectedTag(d4, tag);
}

TAG4* t4open(DATA4* d4, INDEX4* i4, const char* tagName) {
    if (!d4 || !tagName) return nullptr;
    if (i4) return i4tag(i4, tagName);
    INDEX4* opened = i4open(d4, tagName);
    return opened && !opened->tags.empty() ? opened->tags.front().get() : nullptr;
}

const char* t4alias(TAG4* t4) { return t4 ? t4->exprs().tag->name().c_str() : nullptr; }

int d4seek(DATA4* d4, const char* key) {
    if (!d4 || !key) return e4parmNull;
    ApiLock lock(d4);
    if (int e = pendingError(codeOf(d4))) return e;
    TAG4* t = tagOf(d4);
    if (!t) return setError(codeOf(d4), e4index, "seek without a selected tag");
    return seekProbe(d4, probeFor(*t->exprs().tag, key));
}

int d4seekN(DATA4* d4, const char* key, short len) {
    if (!d4 || !key || len < 0) return e4parmNull;
    ApiLock lock(d4);
    if (int e = pendingError(codeOf(d4))) return e;
    TAG4* t = tagOf(d4);
    if (!t) return setError(codeOf(d4), e4index, "seek without a selected tag");
    return seekProbe(d4, probeFor(*t->exprs().tag, std::string_view(key, size_t(len))));
}

namespace {
// A date tag's value is a day number: anything beyond a long (or not finite) is no date.
bool seekableDouble(const MdxTag& t, double key) {
    return t.keyType() != KeyType::Date || (std::isfinite(key) && key > -1e15 && key < 1e15);
}
std::string doubleProbe(const MdxTag& t, double key) {
    if (t.keyType() == KeyType::Numeric) return mdxNumericKey(key);
    if (t.keyType() == KeyType::Date) return mdxDateKey(long(key));
    return {};
}
}  // namespace

int d4seekDouble(DATA4* d4, double key) {
    if (!d4) return e4parmNull;
    ApiLock lock(d4);
    if (int e = pendingError(codeOf(d4))) return e;
    TAG4* t = tagOf(d4);
    if (!t) return setError(codeOf(d4), e4index, "seek without a selected tag");
    if (t->exprs().tag->keyType() == KeyType::Char) return setError(codeOf(d4), e4index, "numeric seek on a character tag");
    if (!seekableDouble(*t->exprs().tag, key)) return setError(codeOf(d4), e4parm, "seek value out of range");
    return seekProbe(d4, doubleProbe(*t->exprs().tag, key));
}

int d4seekNext(DATA4* d4, const char* key) {
    if (!d4 || !key) return e4parmNull;
    ApiLock lock(d4);
    if (int e = pendingError(codeOf(d4))) return e;
    TAG4* t = tagOf(d4);
    if (!t) return setError(codeOf(d4), e4index, "seek without a selected tag");
    return seekNextProbe(d4, probeFor(*t->exprs().tag, key));
}

int d4seekNextDouble(DATA4* d4, double key) {
    if (!d4) return e4parmNull;
    ApiLock lock(d4);
    if (int e = pendingError(codeOf(d4))) return e;
    TAG4* t = tagOf(d4);
    if (!t) return setError(codeOf(d4), e4index, "seek without a selected tag");
    if (t->exprs().tag->keyType() == KeyType::Char) return setError(codeOf(d4), e4index, "numeric seek on a character tag");
    if (!seekableDouble(*t->exprs().tag, key)) return setError(codeOf(d4), e4parm, "seek value out of range");
    return seekNextProbe(d4, doubleProbe(*t->exprs().tag, key));
}

int d4check(DATA4* d4) {
    if (!d4) return e4parmNull;
    ApiLock lock(d4);
    if (int e = pendingError(codeOf(d4))) return e;
    int rc = flushRecord(d4);
    if (rc != 0) return rc;
    std::vector<MdxIndex*> done;
    for (INDEX4* i : indexesOf(d4)) {
        if (std::find(done.begin(), done.end(), i->index) != done.end()) continue;
        done.push_back(i->index);
        std::string why;
        if ((rc = i->index->check(recordSource(d4), &why)) != 0) return setError(codeOf(d4), rc, i->index->path() + ": " + why);
    }
    return 0;
}

int d4reindex(DATA4* d4) {
    if (!d4) return e4parmNull;
    ApiLock lock(d4);
    if (int e = pendingError(codeOf(d4))) return e;
    int rc = flushRecord(d4);
    if (rc != 0) return rc;
    rc = underTableLock(d4, [&] {
        std::vector<MdxIndex*> done;
        for (INDEX4* i : indexesOf(d4)) {
            if (std::find(done.begin(), done.end(), i->index) != done.end()) continue;
            done.push_back(i->index);
            if (int r = i->index->onRebuild(recordSource(d4)); r != 0) return r;
        }
        return 0;
    });
    return rc < 0 ? setError(codeOf(d4), rc, "reindex") : rc;
}
