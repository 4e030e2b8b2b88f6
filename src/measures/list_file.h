// The measure list's file: choosing, reading and saving it.
#pragma once

#include "measure_list.h"

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr const char* OwnListFile = "eigenliste.txt";
inline constexpr const char* StandardListFile = "standardliste.txt";

// "eigenliste.txt" when a file (not a folder) of that name exists, else "standardliste.txt".
std::string ChooseListFile();
bool IsExistingFile(const std::string& fileName);

// Far above any real list (90 lines take a few KB), small enough to read whole at once.
inline constexpr std::size_t ListFileMaxBytes = std::size_t(1) << 20;

// Fails with "Cannot open file %s". A file larger than maxBytes is refused before anything is
// read, with that error and a German explanation; one that grows beyond it while it is read
// is refused as well.
MeasureList ReadListFile(const std::string& fileName, std::size_t maxBytes = ListFileMaxBytes);

// File content as lines: CR LF, lone CR and lone LF each end a line; a final line end adds no
// empty line; everything from the first NUL on is ignored.
MeasureList SplitLines(std::string_view content);

// Writes each line followed by CR LF. The content goes to a temporary file beside the target,
// which replaces the target only after a complete, flushed write, so a failure leaves the old
// file whole. Where fileName is a symbolic link, the target is the file it points to (created
// if missing) and the link stays. A successful save also removes the temporary files that saves
// of processes no longer running left beside the target. Fails with "Cannot create file %s" or
// "Stream write error".
void WriteListFile(const MeasureList& list, const std::string& fileName);
