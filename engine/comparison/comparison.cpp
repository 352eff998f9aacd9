#include "engine/comparison/comparison.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/common/codes.h"
#include "engine/common/input_file.h"
#include "engine/common/line_reader.h"
#include "engine/common/output_file.h"
#include "engine/common/progress.h"
#include "engine/common/records.h"
#include "engine/common/values.h"
#include "engine/comparison/block_feed.h"
#include "engine/comparison/chunked_comparison.h"
#include "engine/comparison/diff_sinks.h"
#include "engine/comparison/record_pair.h"
#include "engine/comparison/value_rows.h"

namespace olvaren {
namespace {

[[nodiscard]] ErrorPair header_failure(ReadStatus status, ComparisonCode file_code) {
  return status == ReadStatus::kNoMemory ? kNoMemory : ErrorPair{code(file_code), 0};
}

// Reads num_vars numbers of record r in free format; a number equal to the
// file's missing-value code is missing. The arrays grow as the numbers come.
[[nodiscard]] ErrorPair read_free_record(LineReader& reader, const FileRules& source,
                                         std::int32_t r, std::int32_t num_vars, ValueRows& rows) {
  for (std::int32_t k = 0; k < num_vars; ++k) {
    double value = 0.0;
    const ReadStatus status = reader.next_number(value);
    if (status == ReadStatus::kNoMemory) return kNoMemory;
    if (status != ReadStatus::kOk) return ErrorPair{code(source.end_code), r - 1};
    if (!rows.cover(static_cast<std::size_t>(k) + 1)) return kNoMemory;
    double& slot = source.values(rows)[k];
    slot = value;
    if (slot == source.na_value) slot = kMissing;
  }
  return kSuccess;
}

// Reads record r of one file into rows: free format, or one delimited line.
[[nodiscard]] ErrorPair read_record(LineReader& reader, const FileRules& source, std::int32_t r,
                                    std::int32_t num_vars, ValueRows& rows) {
  if (source.free_format()) return read_free_record(reader, source, r, num_vars, rows);
  Line line;
  const ReadStatus status = reader.next_line(line);
  if (status == ReadStatus::kNoMemory) return kNoMemory;
  if (status != ReadStatus::kOk) return ErrorPair{code(source.end_code), r - 1};
  return take_line(source, line, r, num_vars, rows);
}

// The bytes a file has been read to, for the progress of a comparison that
// reads it one record at a time.
class ReadPosition {
 public:
  explicit ReadPosition(std::FILE* file) : file_(file) {}
  void report() {
    const long position = std::ftell(file_);
    if (position > reported_) {
      report_progress(static_cast<std::uint64_t>(position - reported_));
      reported_ = position;
    }
  }

 private:
  std::FILE* file_;
  long reported_ = 0;
};

// A file in free format holds its records across lines, so that no chunk of
// lines can be cut at a record without reading every number before it: such
// a comparison reads both files on the calling thread, a record at a time.
[[nodiscard]] ErrorPair compare_records_in_turn(const ComparisonRequest& request,
                                                LineReader& base_reader, const FileRules& base,
                                                LineReader& edits_reader, const FileRules& edits,
                                                const RecordShape& shape, ReadPosition positions[2],
                                                DiffFile& diff) {
  ValueRows rows(request.num_vars);
  FileSink sink(diff);
  constexpr std::int32_t kRecordsPerReport = 1 << 16;
  for (std::int32_t r = 1; r <= request.num_records; ++r) {
    ErrorPair failure = read_record(base_reader, base, r, shape.num_vars, rows);
    if (failure.ok()) failure = read_record(edits_reader, edits, r, shape.num_vars, rows);
    if (failure.ok()) failure = write_row_differences(rows, r, shape, sink);
    if (!failure.ok()) return failure;
    if (r % kRecordsPerReport == 0) {
      positions[0].report();
      positions[1].report();
    }
  }
  return kSuccess;
}

void report_total(const InputFile& file) {
  const long bytes = file.length();
  if (bytes > 0) report_progress_total(static_cast<std::uint64_t>(bytes));
}

}  // namespace

ErrorPair compare_files(const ComparisonRequest& request, std::int32_t& num_edits) {
  InputFile base_file;
  if (!base_file.open(request.base_file)) return ErrorPair{code(ComparisonCode::kBaseFile), 0};
  InputFile edits_file;
  if (!edits_file.open(request.edits_file)) return ErrorPair{code(ComparisonCode::kEditsFile), 0};
  // A differences file that names one of the inputs would empty it.
  if (request.diff_file == nullptr || same_file(request.diff_file, request.base_file) ||
      same_file(request.diff_file, request.edits_file)) {
    return ErrorPair{code(ComparisonCode::kDiffFile), 0};
  }
  DiffFile diff;
  if (!diff.create(request.diff_file)) return ErrorPair{code(ComparisonCode::kDiffFile), 0};

  if (request.num_records < 1) return ErrorPair{code(ComparisonCode::kRecordCount), 0};
  if (request.num_vars < 1) return ErrorPair{code(ComparisonCode::kVariableCount), 0};
  report_total(base_file);
  report_total(edits_file);

  const FileRules base{request.base_delin, request.base_na_value, ComparisonCode::kBaseEnds,
                       ComparisonCode::kBaseTooFewFields, true};
  const FileRules edits{request.edits_delin, request.edits_na_value, ComparisonCode::kEditsEnds,
                        ComparisonCode::kEditsTooFewFields, false};
  const RecordShape shape{request.num_vars, request.match_first > 0 ? 1 : 0};
  const bool in_turn = base.free_format() || edits.free_format();

  // The header lines are read by the reader that then reads the records.
  LineReader base_reader(base_file.get());
  LineReader edits_reader(edits_file.get());
  BlockFeed base_feed(base_file.get());
  BlockFeed edits_feed(edits_file.get());
  Chunk first;
  Line header;
  if (request.base_header == 1) {
    const ReadStatus status =
        in_turn ? base_reader.next_line(header) : base_feed.skip_line(first.base.block);
    if (status != ReadStatus::kOk) return header_failure(status, ComparisonCode::kBaseFile);
  }
  if (request.edits_header == 1) {
    const ReadStatus status =
        in_turn ? edits_reader.next_line(header) : edits_feed.skip_line(first.edits.block);
    if (status != ReadStatus::kOk) return header_failure(status, ComparisonCode::kEditsFile);
  }

  if (request.base_delin > kComma) return ErrorPair{code(ComparisonCode::kBaseDelineator), 0};
  if (request.edits_delin > kComma) return ErrorPair{code(ComparisonCode::kEditsDelineator), 0};

  diff.write_placeholders();
  ErrorPair failure;
  if (in_turn) {
    ReadPosition positions[2] = {ReadPosition(base_file.get()), ReadPosition(edits_file.get())};
    failure = compare_records_in_turn(request, base_reader, base, edits_reader, edits, shape,
                                      positions, diff);
    positions[0].report();
    positions[1].report();
  } else {
    failure = compare_in_chunks(
        ChunkInputs{base_feed, edits_feed, base, edits, shape, request.num_records}, first, diff);
  }
  if (!failure.ok()) return failure;
  if (!diff.finish()) return ErrorPair{code(ComparisonCode::kDiffFile), 0};

  constexpr std::int64_t kMostEdits = std::numeric_limits<std::int32_t>::max();
  num_edits = static_cast<std::int32_t>(diff.count() < kMostEdits ? diff.count() : kMostEdits);
  return kSuccess;
}

}  // namespace olvaren
