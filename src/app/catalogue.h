#pragma once
// The whole catalogue of named datasets and of printed layouts: every folder that defines its own
// registers them here, before any window or report asks for one by name.
void registerAllDatasets();
void registerAllReports();
