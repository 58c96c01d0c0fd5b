// Relations and queries: a master table with optional slaves (each found through a tag by
// an expression over its parent's record), a query expression over all of them, an
// optional sort, and a walk over the matching master records. The matches are gathered at
// relate4top / relate4count: the master is read in its selected tag's order (record order
// without one), through an open tag when the query requires "FIELD = literal" of a field
// that tag indexes (or, with no tag selected, an .OR. of such terms on one field), and each
// match keeps the slave records it was evaluated with.
#include "platform/xbase/data4.h"
#include "platform/xbase/expr.h"
#include "platform/xbase/tag.h"
#include "platform/xbase/table_file.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>

namespace {

struct RelTable {
    DATA4* data = nullptr;
    int parent = -1;  // index of the table whose record finds this one (-1: the master)
    xbase::Expr masterExpr;
    TAG4* tag = nullptr;
    std::string image;  // the record the query sees, unless `bytes` shows it in place
    // The record in the table's read-ahead, kept alive by `hold`: candidates in record
    // order are looked at where they were read, not copied first.
    const char* bytes = nullptr;
    std::shared_ptr<const std::vector<char>> hold;
    long recNo = 0;     // 0: no record (a slave without a match sees a blank record)
    const char* record() const { return bytes ? bytes : image.data(); }
    // The record in place becomes the image (the read-ahead is let go).
    void ownImage(size_t len) {
        if (bytes) image.assign(bytes, len);
        bytes = nullptr;
        hold.reset();
    }
};

// A match is small, as a query over the open rows of a large office makes hundreds of
// thousands of them: its slaves' records and its sort key lie beside the matches, at the
// place `made` (the count of matches before it), which no reordering moves.
struct Match {
    long master = 0;
    uint32_t made = 0;
};

struct RelationSet;

// The room of the last relation's candidates and matches, kept for the thread's next one:
// fresh memory costs a page fault a page (11 to 33 us on the machines measured), and a
// roll-over's query over 2.5x10^5 open rows spent more on those than on its matches.
// A relation freed as the thread ends, after its spare lists went, keeps its own.
thread_local bool t_spareGone = false;
struct SpareLists {
    static constexpr size_t kMostBytes = size_t(16) << 20;  // each
    std::vector<long> cand;
    std::vector<Match> matches;
    ~SpareLists() { t_spareGone = true; }
    template <class T>
    static void take(std::vector<T>& into, std::vector<T>& spare) {
        if (!t_spareGone && into.capacity() < spare.capacity()) into.swap(spare);
        into.clear();
    }
    template <class T>
    static void giveBack(std::vector<T>& from, std::vector<T>& spare) {
        if (t_spareGone || from.capacity() <= spare.capacity() || from.capacity() * sizeof(T) > kMostBytes) return;
        from.clear();
        spare.swap(from);
    }
};
thread_local SpareLists t_spare;

}  // namespace

struct RELATE4 {
    RelationSet* set = nullptr;
    int table = 0;
};

namespace {

using namespace xbase;

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper((unsigned char)a[i]) != std::toupper((unsigned char)b[i])) return false;
    return true;
}

struct RelationSet final : ExprSource {
    std::vector<RelTable> tables;
    std::vector<std::unique_ptr<RELATE4>> nodes;
    Expr query, sort;
    std::string queryText, sortText;
    bool built = false;
    bool recordOrder = false;  // the matches are in record order
    bool kept = false;  // the master's matches were kept by its table as they were read
    std::vector<Match> matches;
    ~RelationSet() override { SpareLists::giveBack(matches, t_spare.matches); }
    std::vector<long> slaveRecs;       // tables.size() - 1 a match, by its `made`
    std::vector<ExprValue> sortKeys;   // one a match when there is a sort, by its `made`
    long pos = -1;
    long recOf(const Match& m, size_t t) const {
        return t == 0 ? m.master : slaveRecs[size_t(m.made) * (tables.size() - 1) + t - 1];
    }  // index into matches; -1 before the first, matches.size() at the end

    CODE4* c4() const { return codeOf(tables[0].data); }

    bool lookupField(std::string_view alias, std::string_view name, ExprField& out) const override {
        for (size_t t = 0; t < tables.size(); ++t) {
            if (!alias.empty() && !sameName(alias, d4alias(tables[t].data))) continue;
            const Layout& l = layoutOf(tables[t].data);
            int i = l.fieldIndex(name);
            if (i < 0) return false;
            const FieldDesc& f = l.fields[size_t(i)];
            out = ExprField{int(t), i, f.isMemo() ? 'M' : f.type, f.len, f.dec};
            return true;
        }
        return false;
    }
    std::string_view fieldBytes(const ExprField& f) const override {
        const RelTable& t = tables[size_t(f.table)];
        const FieldDesc& d = layoutOf(t.data).fields[size_t(f.index)];
        return std::string_view(t.record() + d.offset, size_t(d.len));
    }
    bool deleted(int table) const override { return tables[size_t(table)].record()[0] == '*'; }
    long recNo(int table) const override { return tables[size_t(table)].recNo; }
    bool windows1252() const override { return layoutOf(tables[0].data).language == kLanguageAnsi; }

    // Reads table t's record r into its image (r 0: a blank record); `sequential` reads
    // through the table's read-ahead, for candidates in record order.
    int load(size_t t, long r, bool sequential = false) {
        RelTable& rt = tables[t];
        const Layout& l = layoutOf(rt.data);
        rt.recNo = r;
        rt.bytes = nullptr;
        if (r <= 0) {
            rt.hold.reset();
            rt.image.assign(size_t(l.recordLen), ' ');
            return 0;
        }
        if (sequential) {
            int rc = 0;
            if ((rt.bytes = tableOf(rt.data).viewSequential(r, rt.hold, rc)) || rc != 0) return rc;
            rt.image.resize(size_t(l.recordLen));
            return tableOf(rt.data).readSequential(r, rt.image.data());
        }
        rt.hold.reset();
        return tableOf(rt.data).readRecord(r, rt.image);
    }

    std::vector<int> fieldOffsets() const {
        std::vector<int> out;
        for (const FieldDesc& f : layoutOf(tables[0].data).fields) out.push_back(f.offset);
        return out;
    }

    // Records 1 to last of the master alone, in record order, looked at where the read-ahead
    // holds them (a record this connection has not written yet is copied from where it
    // waits, as load() does): each that passes the test is a match. The master stands on the
    // last record looked at, as after load().
    // With `counted`, the matches are only counted there.
    template <class AddMatch>
    int scanEvery(long last, const RecordTest& test, AddMatch& addMatch, long* counted = nullptr) {
        RelTable& rt = tables[0];
        TableFile& t = tableOf(rt.data);
        const size_t len = size_t(layoutOf(rt.data).recordLen);
        std::vector<uint32_t> passed;  // places in the run
        for (long r = 1; r <= last;) {
            int rc = 0;
            long run = 0;
            rt.recNo = r;
            const char* at = t.viewRun(r, rt.hold, rc, run);
            if (rc != 0) return rc;
            if (!at) {
                rt.bytes = nullptr;
                rt.image.resize(len);
                if ((rc = t.readSequential(r, rt.image.data())) != 0) return rc;
                if (test(rt.image.data()) && (rc = addMatch(r, 0)) != 0) return rc;
                ++r;
                continue;
            }
            run = std::min(run, last - r + 1);
            if (passed.size() < size_t(run)) passed.resize(size_t(run));
            const size_t n = test.select(at, len, size_t(run), passed.data());
            if (counted) *counted += long(n);
            for (size_t k = 0; !counted && k < n; ++k) {
                const long i = long(passed[k]);
                rt.bytes = at + size_t(i) * len;
                rt.recNo = r + i;
                if ((rc = addMatch(r + i, 0)) != 0) return rc;
            }
            rt.bytes = at + size_t(run - 1) * len;
            rt.recNo = r + run - 1;
            r += run;
        }
        return 0;
    }

    // Finds every slave's record for the current master image.
    int loadSlaves() {
        for (size_t t = 1; t < tables.size(); ++t) {
            RelTable& rt = tables[t];
            const RelTable& parent = tables[size_t(rt.parent)];
            long found = 0;
            if (parent.recNo > 0 && rt.tag) {
                ExprValue v;
                if (rt.masterExpr.evaluate(*this, v) != ExprStatus::ok) return e4expr;
                MdxTag& tag = *rt.tag->exprs().tag;
                std::string key;
                switch (tag.keyType()) {
                case KeyType::Char: key = mdxCharKey(v.type == ExprType::Char ? v.s : std::string(), tag.keyLen()); break;
                case KeyType::Numeric: key = mdxNumericKey(v.n); break;
                default: key = mdxDateKey(v.date); break;
                }
                MdxCursor c;
                bool hit = false;
                int rc = tag.seek(key, c, hit);
                if (rc < 0) return rc;
                if (rc == r4success && hit && tag.compareKeys(c.entry.key.data(), key.data()) == 0)
                    found = long(c.entry.recNo);
            }
            int rc = load(t, found);
            if (rc != 0) return rc;
        }
        return 0;
    }

    // A query that is an .OR. of key terms on one field that a tag indexes: the records of
    // each term's keys (of every case spelling of a caseless one), in record order. The query
    // still decides each of them. False when the query has no such form.
    bool alternativeCandidates(DATA4* m, std::vector<long>& out, int& rc) {
        std::vector<Expr::KeyTerm> terms = query.keyTermAlternatives();
        if (terms.empty()) return false;
        for (const Expr::KeyTerm& term : terms)
            if (term.field.index != terms[0].field.index) return false;
        MdxTag* tag = nullptr;
        for (IndexHandle* h : m->indexHandles) {
            auto* i4 = dynamic_cast<INDEX4*>(h);
            if (!i4) continue;
            for (auto& t : i4->tags) {
                TagExprs& te = t->exprs();
                const ExprField* f = te.key.singleField();
                if (!tag && f && f->index == terms[0].field.index && te.filter.empty() && !te.tag->spec().unique &&
                    te.tag->keyType() == KeyType::Char)
                    tag = te.tag;
            }
        }
        if (!tag) return false;
        std::vector<std::string> prefixes;
        for (const Expr::KeyTerm& term : terms) {
            std::string prefix = term.literal.substr(0, size_t(tag->keyLen()));
            std::vector<size_t> letters;
            for (size_t i = 0; i < prefix.size(); ++i) {
                const unsigned char ch = (unsigned char)prefix[i];
                if (ch >= 0x80 && term.caseless) return false;  // an accented letter's other case
                if (term.caseless && std::isalpha(ch)) letters.push_back(i);
            }
            if (letters.size() > 6) return false;  // more spellings than a scan is worth
            for (unsigned spelling = 0; spelling < (1u << letters.size()); ++spelling) {
                for (size_t b = 0; b < letters.size(); ++b) {
                    char& ch = prefix[letters[b]];
                    ch = char(spelling & (1u << b) ? std::tolower((unsigned char)ch) : std::toupper((unsigned char)ch));
                }
                prefixes.push_back(prefix);
            }
        }
        std::sort(prefixes.begin(), prefixes.end());
        prefixes.erase(std::unique(prefixes.begin(), prefixes.end()), prefixes.end());
        for (const std::string& prefix : prefixes) {
            MdxCursor c;
            bool found;
            rc = tag->seek(prefix, c, found);
            while (rc == r4success && found) {
                out.push_back(long(c.entry.recNo));
                rc = tag->next(c.entry, c);
                found = rc == r4success && (prefix.empty() || tag->compareKeys(c.entry.key.data(), prefix.data(), int(prefix.size())) == 0);
            }
            if (rc < 0) return true;
        }
        rc = 0;
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return true;
    }

    // The master records to look at, in the relation's order. Every record in record order
    // is not listed when `every` is given: *every is then their count (else -1).
    // With `wholeTag`, a selected tag of an entry a record (no filter, not unique) is not
    // listed either: *wholeTag names it, for the caller to read its record numbers itself.
    int candidates(std::vector<long>& out, long* every = nullptr, MdxTag** wholeTag = nullptr) {
        if (every) *every = -1;
        if (wholeTag) *wholeTag = nullptr;
        DATA4* m = tables[0].data;
        TAG4* selected = dynamic_cast<TAG4*>(selectedTag(m));
        // A required "FIELD = 'text'" answered by a tag on that very field.
        if (!query.empty()) {
            for (const Expr::EqualTerm& term : query.requiredEqualities()) {
                for (IndexHandle* h : m->indexHandles) {
                    auto* i4 = dynamic_cast<INDEX4*>(h);
                    if (!i4) continue;
                    for (auto& tag : i4->tags) {
                        TagExprs& te = tag->exprs();
                        const ExprField* f = te.key.singleField();
                        if (!f || f->index != term.field.index || !te.filter.empty() || te.tag->spec().unique ||
                            te.tag->keyType() != KeyType::Char || (selected && selected != tag.get()))
                            continue;
                        std::string prefix = term.literal.substr(0, size_t(te.tag->keyLen()));
                        MdxCursor c;
                        bool found;
                        int rc = te.tag->seek(prefix, c, found);
                        while (rc == r4success && found) {
                            out.push_back(long(c.entry.recNo));
                            rc = te.tag->next(c.entry, c);
                            found = rc == r4success && (prefix.empty() || te.tag->compareKeys(c.entry.key.data(), prefix.data(), int(prefix.size())) == 0);
                        }
                        if (rc < 0) return rc;
                        if (!selected) std::sort(out.begin(), out.end());
                        return 0;
                    }
                }
            }
        }
        if (!query.empty() && !selected) {
            int rc = 0;
            if (alternativeCandidates(m, out, rc)) return rc;
        }
        if (selected) {
            if (wholeTag && selected->exprs().filter.empty() && !selected->exprs().tag->spec().unique) {
                *wholeTag = selected->exprs().tag;
                return 0;
            }
            out.reserve(size_t(std::max(recordCount(m), 0L)));  // a tag has an entry a record at most, as a rule
            return selected->exprs().tag->recordNumbers(out);
        }
        long n = recordCount(m);
        if (every) {
            *every = std::max(n, 0L);
            return 0;
        }
        out.reserve(size_t(std::max(n, 0L)));
        for (long r = 1; r <= n; ++r) out.push_back(r);
        return 0;
    }

    // Puts the matches of a scan in record order (ascending by record) into the candidates'
    // order; a match no candidate names is left out, as is a candidate's second mention.
    // `each(visit)` calls visit(r) for every candidate in order and returns 0 or an error.
    template <class Each>
    int orderByCandidates(Each each, long count) {
        const size_t words = size_t(std::max(count, 0L)) / 64 + 1;
        std::vector<uint64_t> matched(words, 0);
        for (const Match& m : matches) matched[size_t(m.master) / 64] |= uint64_t(1) << (m.master % 64);
        std::vector<uint32_t> before(words);  // the matches in the words before
        uint32_t n = 0;
        for (size_t w = 0; w < words; ++w) {
            before[w] = n;
            n += uint32_t(std::popcount(matched[w]));
        }
        std::vector<char> taken(matches.size(), 0);
        std::vector<size_t> order;  // the matches' places, in the candidates' order
        order.reserve(matches.size());
        const int rc = each([&](long r) {
            if (r < 1 || r > count) return;
            const uint64_t word = matched[size_t(r) / 64], bit = uint64_t(1) << (r % 64);
            if (!(word & bit)) return;
            const size_t i = before[size_t(r) / 64] + size_t(std::popcount(word & (bit - 1)));
            if (taken[i]) return;
            taken[i] = 1;
            order.push_back(i);
        });
        if (rc != 0) return rc;
        if (sort.empty()) {
            // The master alone and no sort key: a match is its record number, set in place.
            std::vector<Match> ordered(order.size());
            for (size_t k = 0; k < order.size(); ++k) ordered[k] = matches[order[k]];
            matches.swap(ordered);
            return 0;
        }
        std::vector<Match> ordered;
        ordered.reserve(order.size());
        for (size_t i : order) ordered.push_back(std::move(matches[i]));
        matches.swap(ordered);
        return 0;
    }

    // Gathers the matches; with `counted`, only counts them: nothing is kept, sorted or
    // ordered, and the relation stays as it was (the next walk gathers afresh).
    int build(long* counted = nullptr) {
        if (counted) *counted = 0;
        else {
            SpareLists::take(matches, t_spare.matches);
            slaveRecs.clear();
            sortKeys.clear();
            pos = -1;
        }
        if (int rc = flushRecord(tables[0].data); rc != 0) return rc;
        // Every record of the master alone, in record order, with a query decided on the
        // record's bytes: the records are tested where the read-ahead holds them.
        RecordTest test;
        const bool tested = tables.size() == 1 && !query.empty() && query.recordTest(0, fieldOffsets(), test);
        std::vector<long> cand;
        SpareLists::take(cand, t_spare.cand);
        struct GiveBack {
            std::vector<long>& cand;
            ~GiveBack() { SpareLists::giveBack(cand, t_spare.cand); }
        } giveBack{cand};
        long every = -1;
        // A tag's every entry is read after the scan, straight into the matches' order:
        // listed first, 10^6 record numbers took as long as the scan, in fresh memory.
        MdxTag* wholeTag = nullptr;
        int rc = candidates(cand, &every, tested ? &wholeTag : nullptr);
        if (rc != 0) return rc;
        TableFile& master = tableOf(tables[0].data);
        master.endWalk();  // what each read checks against its stamp stays
        const long count = recordCount(tables[0].data);  // also takes in others' appends
        const bool scan = every >= 0 && tables.size() == 1 && (query.empty() || tested);
        const bool ascending = !wholeTag && std::is_sorted(cand.begin(), cand.end());
        const bool many = wholeTag || cand.size() >= size_t(std::max(count, 0L)) / 16;
        // Many candidates out of record order (a tag's every entry) with such a query: every
        // record is tested where the read-ahead holds it, as in record order, and only the
        // matches are put into the candidates' order. Reading each candidate into the image
        // first cost twice the whole scan.
        const bool scanThenOrder = !scan && !ascending && many && tested;
        if (every >= 0 && !scan) {
            cand.reserve(size_t(every));
            for (long r = 1; r <= every; ++r) cand.push_back(r);
        }
        // Records are read in record order (through the read-ahead) and the matches put
        // back into the candidates' order afterwards: only the matches are sorted. Many
        // candidates (a tag's every entry) find their order through a table by record
        // number; a few are sorted.
        std::vector<std::pair<long, size_t>> order;  // record, position among the candidates
        if (scanThenOrder) {
            // the scan below reads every record; the candidates only order its matches
        } else if (!ascending && many) {
            std::vector<uint32_t> at(size_t(std::max(count, 0L)) + 1, 0);  // position + 1
            for (size_t i = cand.size(); i-- > 0;)
                if (cand[i] >= 1 && cand[i] <= count) at[size_t(cand[i])] = uint32_t(i + 1);
            order.reserve(cand.size());
            for (long r = 1; r <= count; ++r)
                if (at[size_t(r)]) order.push_back({r, size_t(at[size_t(r)] - 1)});
        } else if (!ascending) {
            order.reserve(cand.size());
            for (size_t i = 0; i < cand.size(); ++i) order.push_back({cand[i], i});
            std::sort(order.begin(), order.end());
        }
        // Candidates in record order are read as they stand, without a copy paired with their
        // places; the matches take their room once (a reserve is not touched until used).
        const bool inPlace = ascending && !scanThenOrder;
        if (!scan && !scanThenOrder) matches.reserve(inPlace ? cand.size() : order.size());
        std::vector<size_t> rank;
        // Matches walked in another order than they are read in keep their master records,
        // which the walk then takes from memory while nobody has written the table (as a
        // walk in key order takes its chunks), instead of one read a match.
        kept = !counted && (!ascending || !sort.empty()) && master.keepingStamp();
        // Counting a scan whose matches only the candidates' order admits: which records
        // matched, a bit each.
        std::vector<uint64_t> matchedBits;
        if (counted && scanThenOrder) matchedBits.assign(size_t(std::max(count, 0L)) / 64 + 1, 0);
        // A match of the records the tables stand on (the master's is r, at its place among
        // the candidates).
        auto addMatch = [&](long r, size_t at) {
            if (counted) {
                // a sort key that cannot be made fails the count as it fails the walk
                ExprValue key;
                if (!sort.empty() && sort.evaluate(*this, key) != ExprStatus::ok)
                    return setError(c4(), e4expr, "sort " + sortText);
                if (!scanThenOrder) ++*counted;
                else if (r >= 1 && r <= count) matchedBits[size_t(r) / 64] |= uint64_t(1) << (r % 64);
                return 0;
            }
            Match m;
            m.master = tables[0].recNo;
            m.made = uint32_t(matches.size());
            for (size_t t = 1; t < tables.size(); ++t) slaveRecs.push_back(tables[t].recNo);
            if (kept) master.keepRecord(r, tables[0].record());
            if (!ascending && !scanThenOrder) rank.push_back(at);
            if (!sort.empty() && sort.evaluate(*this, sortKeys.emplace_back()) != ExprStatus::ok)
                return setError(c4(), e4expr, "sort " + sortText);
            // A scan in record order, a 64th of the way on, grows the matches once to what
            // the rest of it will likely add (never past a match a record): doubling moved
            // every match again and again into fresh memory (half a query of 10^6 records).
            if ((scan || scanThenOrder) && matches.size() == matches.capacity() && r >= count / 64 && r > 0 && r < count) {
                const double likely = double(matches.size() + 1) * double(count) / double(r) * 1.125 + 16;
                matches.reserve(std::min(matches.size() + size_t(count - r) + 1, size_t(likely)));
            }
            matches.push_back(std::move(m));
            return 0;
        };
        if (scan) rc = scanEvery(std::min(every, count), test, addMatch, sort.empty() ? counted : nullptr);
        if (counted && scanThenOrder && (rc = scanEvery(count, test, addMatch)) == 0) {
            // as orderByCandidates admits them: named by a candidate, once
            auto admit = [&](long r) {
                if (r < 1 || r > count) return;
                uint64_t& word = matchedBits[size_t(r) / 64];
                const uint64_t bit = uint64_t(1) << (r % 64);
                if (word & bit) ++*counted;
                word &= ~bit;
            };
            if (wholeTag) {
                using Admit = decltype(admit);
                rc = wholeTag->eachRecordNumber([](void* v, long r) { (*static_cast<Admit*>(v))(r); }, &admit);
            } else {
                for (long r : cand) admit(r);
            }
        } else if (scanThenOrder && (rc = scanEvery(count, test, addMatch)) == 0) {
            if (wholeTag) {
                rc = orderByCandidates(
                    [&](auto&& visit) {
                        using Visit = std::remove_reference_t<decltype(visit)>;
                        return wholeTag->eachRecordNumber([](void* v, long r) { (*static_cast<Visit*>(v))(r); }, &visit);
                    },
                    count);
            } else {
                rc = orderByCandidates(
                    [&](auto&& visit) {
                        for (long r : cand) visit(r);
                        return 0;
                    },
                    count);
            }
        }
        const size_t steps = inPlace ? cand.size() : order.size();
        for (size_t k = 0; k < steps; ++k) {
            const auto [r, at] = inPlace ? std::pair<long, size_t>{cand[k], k} : order[k];
            if (r > count) continue;  // an entry of a record not yet on disk
            if ((rc = load(0, r, true)) != 0) break;
            if ((rc = loadSlaves()) != 0) break;
            if (tested) {
                if (!test(tables[0].record())) continue;
            } else if (!query.empty()) {
                ExprStatus st;
                bool ok = query.isTrue(*this, &st);
                if (st != ExprStatus::ok) {
                    rc = setError(c4(), e4expr, "query " + queryText);
                    break;
                }
                if (!ok) continue;
            }
            if ((rc = addMatch(r, at)) != 0) break;
        }
        for (RelTable& t : tables) t.ownImage(size_t(layoutOf(t.data).recordLen));
        master.endWalk();  // the kept records stay
        if (counted) return rc;
        if (rc != 0) {
            matches.clear();
            return rc;
        }
        if (!ascending && !scanThenOrder) {
            std::vector<size_t> idx(matches.size());
            for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
            std::sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return rank[a] < rank[b]; });
            std::vector<Match> sorted;
            sorted.reserve(matches.size());
            for (size_t i : idx) sorted.push_back(std::move(matches[i]));
            matches.swap(sorted);
        }
        if (!sort.empty()) {
            std::stable_sort(matches.begin(), matches.end(), [this](const Match& a, const Match& b) {
                const ExprValue &x = sortKeys[a.made], &y = sortKeys[b.made];
                switch (x.type) {
                case ExprType::Char: return x.s < y.s;
                case ExprType::Numeric: return x.n < y.n;
                case ExprType::Date: return x.date < y.date;
                default: return !x.b && y.b;
                }
            });
        }
        recordOrder = ascending && sort.empty();
        built = true;
        return 0;
    }

    // Stands every table on match i's records. Matches in record order, taken forwards, read
    // the master through its read-ahead, as a walk in record order does: one read for many
    // matches instead of one a match.
    int standOn(long i) {
        const bool onward = recordOrder && i > pos;
        const long prev = pos;
        pos = i;
        if (i < 0 || size_t(i) >= matches.size()) {
            for (RelTable& t : tables) {
                int rc = goEofState(t.data);
                if (rc < 0) return rc;
            }
            return i < 0 ? r4bof : r4eof;
        }
        const Match& m = matches[size_t(i)];
        for (size_t t = 0; t < tables.size(); ++t) {
            int rc;
            const long r = recOf(m, t);
            if (r <= 0) {
                rc = goEofState(tables[t].data);
            } else if (t == 0 && onward) {
                rc = goData(tables[t].data, r, true);
            } else if (t == 0 && kept) {
                // Out of record order each step waits on a miss of the processor's caches;
                // asking now for the record some matches on lets those misses overlap.
                constexpr long kAhead = 8;
                const long next = i > prev ? i + kAhead : i - kAhead;
                if (next >= 0 && size_t(next) < matches.size()) tableOf(tables[0].data).prefetchKept(matches[size_t(next)].master);
                // The kept records serve while no write reached the table; a change of the
                // record buffer goes down first, outside the look.
                rc = flushRecord(tables[t].data);
                if (rc == 0) {
                    FreshLook look;
                    rc = goRecord(tables[t].data, r);
                }
            } else {
                rc = goRecord(tables[t].data, r);
            }
            if (rc < 0) return rc;
        }
        return r4success;
    }

    int compile(Expr& e, std::string& text, const char* expression, bool logical) {
        built = false;
        e = Expr();
        text = expression ? expression : "";
        size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) return 0;  // an empty expression: no query / no sort
        ExprStatus st = e.compile(text, *this);
        if (st == ExprStatus::ok && logical && e.type() != ExprType::Logical) st = ExprStatus::typeMismatch;
        if (st != ExprStatus::ok) {
            e = Expr();
            return setError(c4(), e4expr, "expression " + text);
        }
        return 0;
    }
};

RelationSet* setOf(RELATE4* r) { return r ? r->set : nullptr; }

}  // namespace

RELATE4* relate4init(DATA4* master) {
    if (!master) return nullptr;
    ApiLock lock(master);
    auto* set = new RelationSet;
    RelTable t;
    t.data = master;
    set->tables.push_back(std::move(t));
    auto node = std::make_unique<RELATE4>();
    node->set = set;
    node->table = 0;
    RELATE4* r = node.get();
    set->nodes.push_back(std::move(node));
    return r;
}

RELATE4* relate4createSlave(RELATE4* parent, DATA4* slave, const char* masterExpr, TAG4* slaveTag) {
    RelationSet* s = setOf(parent);
    if (!s || !slave || !masterExpr || !slaveTag) return nullptr;
    ApiLock lock(slave);
    RelTable t;
    t.data = slave;
    t.parent = parent->table;
    t.tag = slaveTag;
    // The expression is over the parent's fields: compile it with the parent as table 0 of
    // a source that maps to the parent's image.
    struct ParentView final : ExprSource {
        RelationSet* set;
        int parent;
        bool lookupField(std::string_view alias, std::string_view name, ExprField& out) const override {
            if (!alias.empty()) return set->lookupField(alias, name, out);
            const Layout& l = layoutOf(set->tables[size_t(parent)].data);
            int i = l.fieldIndex(name);
            if (i < 0) return false;
            const FieldDesc& f = l.fields[size_t(i)];
            out = ExprField{parent, i, f.isMemo() ? 'M' : f.type, f.len, f.dec};
            return true;
        }
        std::string_view fieldBytes(const ExprField& f) const override { return set->fieldBytes(f); }
        bool deleted(int) const override { return set->deleted(parent); }
        long recNo(int) const override { return set->recNo(parent); }
        bool windows1252() const override { return set->windows1252(); }
    } view;
    view.set = s;
    view.parent = parent->table;
    if (t.masterExpr.compile(masterExpr, view) != ExprStatus::ok) {
        setError(s->c4(), e4expr, std::string("relation expression ") + masterExpr);
        return nullptr;
    }
    s->tables.push_back(std::move(t));
    s->built = false;
    auto node = std::make_unique<RELATE4>();
    node->set = s;
    node->table = int(s->tables.size() - 1);
    RELATE4* r = node.get();
    s->nodes.push_back(std::move(node));
    return r;
}

int relate4querySet(RELATE4* r4, const char* expression) {
    RelationSet* s = setOf(r4);
    if (!s) return e4parmNull;
    ApiLock lock(s->tables[0].data);
    return s->compile(s->query, s->queryText, expression, true);
}

int relate4sortSet(RELATE4* r4, const char* expression) {
    RelationSet* s = setOf(r4);
    if (!s) return e4parmNull;
    ApiLock lock(s->tables[0].data);
    return s->compile(s->sort, s->sortText, expression, false);
}

int relate4readBuffer(RELATE4* r4, long) {
    // Reading ahead is the operating system's business here; the flag is accepted.
    return setOf(r4) ? 0 : e4parmNull;
}

int relate4top(RELATE4* r4) {
    RelationSet* s = setOf(r4);
    if (!s) return e4parmNull;
    ApiLock lock(s->tables[0].data);
    if (int e = pendingError(s->c4())) return e;
    int rc = s->build();
    if (rc != 0) return rc;
    return s->standOn(0);
}

int relate4bottom(RELATE4* r4) {
    RelationSet* s = setOf(r4);
    if (!s) return e4parmNull;
    ApiLock lock(s->tables[0].data);
    if (int e = pendingError(s->c4())) return e;
    int rc = s->build();
    if (rc != 0) return rc;
    return s->matches.empty() ? s->standOn(0) : s->standOn(long(s->matches.size()) - 1);
}

int relate4skip(RELATE4* r4, long n) {
    RelationSet* s = setOf(r4);
    if (!s) return e4parmNull;
    ApiLock lock(s->tables[0].data);
    if (int e = pendingError(s->c4())) return e;
    if (!s->built) {
        int rc = s->build();
        if (rc != 0) return rc;
        s->pos = 0;
    }
    long to = s->pos + n;
    long size = long(s->matches.size());
    if (to >= size) return s->standOn(size);
    if (to < 0) {
        // Before the first match: stand on it with bof, as a skip before the top does.
        int rc = s->standOn(0);
        return rc == r4success ? r4bof : rc;
    }
    return s->standOn(to);
}

long relate4count(RELATE4* r4) {
    RelationSet* s = setOf(r4);
    if (!s) return e4parmNull;
    ApiLock lock(s->tables[0].data);
    if (int e = pendingError(s->c4())) return e;
    if (s->built) return long(s->matches.size());
    // Counted without gathering: a list of every match was most of a count's time.
    long counted = 0;
    int rc = s->build(&counted);
    return rc != 0 ? rc : counted;
}

int relate4free(RELATE4* r4, int closeFiles) {
    RelationSet* s = setOf(r4);
    if (!s) return 0;
    std::vector<DATA4*> tables;
    for (const RelTable& t : s->tables) tables.push_back(t.data);
    delete s;  // every node of the relation goes with it
    int rc = 0;
    if (closeFiles)
        for (DATA4* d : tables) {
            int c = d4close(d);
            if (c != 0 && rc == 0) rc = c;
        }
    return rc;
}
