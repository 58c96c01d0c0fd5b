// The CSV file reader used for imported spreadsheets: one line of column values at a time,
// with a separator and a quote character. A quoted value may hold separators, line breaks
// and doubled quotes; blanks before a value are skipped. Values are bytes in the program's
// encoding (a file that starts with a UTF-8 byte-order mark is converted).
#pragma once

#include <string>
#include <vector>

class COXCsvFile {
public:
    explicit COXCsvFile(char separator = ',', char quote = '"');

    // Opens a program path for reading; false when it cannot be read.
    bool Open(const char* path);
    void Close();
    bool IsOpen() const { return m_open; }

    // Reads the headings line and prepares at least `minColumns` columns. False at the end.
    bool ReadHeadings(int minColumns);
    const std::vector<std::string>& Headings() const { return m_headings; }

    // Reads the next line's values. False at the end of the file; `emptyLine` tells of a line
    // with nothing on it but blanks (the end of the data for most callers).
    bool ReadLine(bool* emptyLine = nullptr);
    bool LastLineEmpty() const { return m_lastEmpty; }
    // The number of values on the last line, at least the prepared number of columns.
    int ColumnCount() const;
    // The value of a column, counted from 0; empty for a column the line does not have.
    std::string Column(int index) const;
    // The number of values the last line holds, as written.
    int ValueCount() const { return static_cast<int>(m_values.size()); }
    // The line of the file, counted from 1, on which the last line read starts (a quoted
    // value may carry it over several).
    int LineNumber() const { return m_recordLine; }

private:
    bool parseRecord(std::vector<std::string>& out, bool& empty);

    char m_separator;
    char m_quote;
    bool m_open = false;
    std::string m_data;
    size_t m_pos = 0;
    int m_line = 1;  // the line of m_pos
    int m_recordLine = 0;
    int m_prepared = 0;
    bool m_lastEmpty = false;
    std::vector<std::string> m_headings;
    std::vector<std::string> m_values;
};
