// The browsing and printing jobs on the large catalogue (bench/catalogue_rows.h),
// each timed in a tmux pane from the key that starts it to its finished screen:
//
//   search  "Dateisuche" with the mask *.ZIP over every file: from the Enter in
//           the mask box to the counters of the whole walk with the key prompt;
//   list    "Liste in Datei ausg." of one diskette of 10,000 files, style 3, to a
//           text file: from the style's key to "Drucken beendet ...";
//   sort    "Auflisten" in the order "Datei-Größe": from the key G to the list's
//           first screen, its 17 rows.
//
// KARTO starts on the catalogue (-K) and the peer, the sqlite3 program, opens the
// database and reads its schema before any timer, each in a pane of its own; each
// side then runs the jobs one after the other in that pane.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct CatalogueJobs {
  std::string kartoFolder;   // C: for KARTO, holding the catalogue
  std::string database;      // the same rows for sqlite3
  int32_t zipCount = 0;      // what the search finds
  std::vector<std::string> firstRows;  // the sort's first screen
  std::string listCopy;      // where a side leaves a copy of the list it wrote
};

// The phases of a side's result; the last one is the peer's only.
enum CatalogueJob : std::size_t { kSearchJob, kListJob, kSortJob, kSortWithIndexJob };

// KARTO's times of the three jobs, by CatalogueJob; empty when a screen did not come.
std::vector<double> RunKartoJobs(const CatalogueJobs& jobs, const std::string& directory);

// How the sqlite3 program is set up before the jobs (PRAGMAs typed in its pane).
struct ShellConfig {
  std::string label;
  std::string pragmas;
};
// The peer's times of the three jobs and, last, of the sort made as KARTO makes
// it: the whole order built (an index on the size) before the first 17 rows.
std::vector<double> RunSqliteJobs(const CatalogueJobs& jobs, const ShellConfig& config,
                                  const std::string& directory);

}  // namespace bench
