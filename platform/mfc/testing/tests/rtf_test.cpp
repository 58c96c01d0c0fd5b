// The rich edit's RTF reader and writer on bytes and documents, without a window: what
// text and formats a stream gives, what it skips, damaged input, and the round trip.
#include "platform/mfc/ui/rtf.h"
#include "platform/mfc/ui/window_core.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <string>

namespace {

class RtfTest : public ::testing::Test {
protected:
    void SetUp() override { mfc::ui::ensureApplication(); }

    // Reads bytes into a fresh document; false when they are not RTF.
    bool read(const std::string& bytes) {
        QTextCursor c(&doc);
        return mfc::ui::readRtf(bytes, c, base);
    }
    QTextCharFormat formatAt(int pos) {
        QTextCursor c(&doc);
        c.setPosition(pos + 1);
        return c.charFormat();
    }

    QTextDocument doc;
    QFont base{"Liberation Sans", 10};
};

TEST_F(RtfTest, ReadsTextOfTheBodyOnly) {
    struct Case {
        const char* rtf;
        const char* text;  // paragraphs joined by \n
    } cases[] = {
        {"{\\rtf1 plain}", "plain"},
        {"{\\rtf1 a\\par b}", "a\nb"},
        {"{\\rtf1 caf\\'e9 \\{x\\} a\\\\b}", "caf\u00e9 {x} a\\b"},
        {"{\\rtf1 non\\~breaking}", "non\u00a0breaking"},
        {"{\\rtf1\\uc1 \\u8364?uro}", "\u20acuro"},   // the fallback character is skipped
        {"{\\rtf1\\uc1 \\u-3913\\'3fx}", "\uf0b7x"},  // negative code point, escaped fallback
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red1\\green2\\blue3;}body}", "body"},
        {"{\\rtf1{\\*\\generator Writer 1.0;}{\\info{\\title T}}{\\stylesheet{s}}kept}", "kept"},
        {"{\\rtf1 line\\line two\\tab end}", "line\u2028two\tend"},
    };
    for (const Case& c : cases) {
        doc.clear();
        ASSERT_TRUE(read(c.rtf)) << c.rtf;
        EXPECT_EQ(doc.toRawText().replace(QChar::ParagraphSeparator, u'\n'), QString::fromUtf8(c.text)) << c.rtf;
    }
}

TEST_F(RtfTest, GroupsKeepTheirFormatsAndColourZeroIsAutomatic) {
    ASSERT_TRUE(
        read("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl ;\\red255\\green0\\blue0;}"
             "n{\\b\\i\\fs30\\f1\\cf1 B}n\\ul u\\ulnone n\\cf0 a}"));
    EXPECT_EQ(doc.toPlainText(), "nBnuna");
    const QTextCharFormat plain = formatAt(0), group = formatAt(1), after = formatAt(2), underlined = formatAt(3);
    EXPECT_EQ(plain.fontWeight(), QFont::Normal);
    EXPECT_EQ(plain.fontPointSize(), 10);  // the control's font where the bytes set no size
    EXPECT_EQ(group.fontWeight(), QFont::Bold);
    EXPECT_TRUE(group.fontItalic());
    EXPECT_EQ(group.fontPointSize(), 15);
    EXPECT_EQ(group.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(after.fontWeight(), QFont::Normal);  // the group's end restores the formats
    EXPECT_FALSE(after.hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_TRUE(underlined.fontUnderline());
    EXPECT_FALSE(formatAt(4).fontUnderline());
    EXPECT_FALSE(formatAt(5).hasProperty(QTextFormat::ForegroundBrush));
}

TEST_F(RtfTest, ParagraphAlignmentAppliesToItsParagraphTheLastOneToo) {
    ASSERT_TRUE(read("{\\rtf1\\pard\\qc centre\\par\\pard\\qr right\\par\\pard left\\par\\pard\\qj last}"));
    QTextBlock b = doc.begin();
    for (Qt::Alignment a : {Qt::AlignHCenter, Qt::AlignRight, Qt::AlignLeft, Qt::AlignJustify}) {
        ASSERT_TRUE(b.isValid());
        EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, a) << b.text().toStdString();
        b = b.next();
    }
}

TEST_F(RtfTest, RefusesBytesThatAreNotRtfAndSurvivesDamage) {
    EXPECT_FALSE(read("plain text"));
    EXPECT_FALSE(read(""));
    EXPECT_TRUE(doc.isEmpty());
    // Cut off in a group, in a control word, in an escape: the text read so far stays.
    for (const char* damaged :
         {"{\\rtf1 kept{\\b bold", "{\\rtf1 kept\\", "{\\rtf1 kept\\'e", "{\\rtf1 kept}}}extra"}) {
        doc.clear();
        EXPECT_TRUE(read(damaged)) << damaged;
        EXPECT_TRUE(doc.toPlainText().startsWith("kept")) << damaged;
    }
}

TEST_F(RtfTest, WhatItWritesReadsBackWithTheSameTextAndFormats) {
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    red.setFontItalic(true);
    c.insertText("Bold", bold);
    c.insertText(" {brace} \\ caf\u00e9", QTextCharFormat());
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centre);
    c.insertText("red", red);
    const CString rtf = mfc::ui::writeRtf(doc, base, 0, doc.characterCount() - 1);

    QTextDocument back;
    QTextCursor bc(&back);
    ASSERT_TRUE(mfc::ui::readRtf(rtf.GetString(), bc, base));
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    QTextCursor at(&back);
    at.setPosition(1);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    at.setPosition(6);
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Normal);
    const QTextBlock second = back.begin().next();
    EXPECT_TRUE(second.blockFormat().alignment() & Qt::AlignHCenter);
    at.setPosition(second.position() + 1);
    EXPECT_TRUE(at.charFormat().fontItalic());
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(200, 0, 0));

    // A range writes only its own characters.
    const CString part = mfc::ui::writeRtf(doc, base, 5, 12);
    QTextDocument partDoc;
    QTextCursor pc(&partDoc);
    ASSERT_TRUE(mfc::ui::readRtf(part.GetString(), pc, base));
    EXPECT_EQ(partDoc.toPlainText(), "{brace}");
}

}  // namespace
