// How the records of a batch input lie on its lines. The reader finds it
// from the first record and keeps it for the rest of the input.
//
// A file whose first record fills exactly its line (after blank lines, and
// with nothing but blanks, commas and tabs after its last field) holds one
// record per line: each record begins at the start of a line, a line with
// fewer fields than a record has the rest missing, fields beyond a record on
// its line are dropped, and a line of blanks is no record. A cell between
// commas or tabs that holds two numbers with a blank between ("3 5") is one
// field there, and no number.
//
// Any other file is read as a flow of fields in which line ends separate
// fields as commas do: several records may share a line and one record may
// run over several lines.
#pragma once

#include <cstdint>

namespace ventiq {

struct RecordLayout {
  enum class Lines : std::uint8_t { Unknown, Flow, OnePerLine };
  Lines lines = Lines::Unknown;
  // Flow: the empty fields (commas and tabs) met after the first record on
  // its line while looking for its end; they are the next record's first fields.
  int pendingEmpty = 0;
};

}  // namespace ventiq
