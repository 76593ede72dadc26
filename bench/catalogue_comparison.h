// The catalogue jobs (bench/catalogue_jobs.h) of KARTO and of its peers, the sides
// taking turns run by run on one catalogue built before; prints a line per job and
// peer. False when a side failed or the two file lists differ.
#pragma once

namespace bench {

bool CompareCatalogueJobs(int runs);

}  // namespace bench
