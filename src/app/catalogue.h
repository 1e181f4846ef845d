#pragma once
// The whole catalogue of named datasets: every folder that defines its own registers them here,
// before any window or report asks the data module for one by name.
void registerAllDatasets();
