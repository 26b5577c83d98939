// The plug-in's entry in the host's descriptor registry: its last-used values between runs.
#pragma once

struct Parameters;

// Fills `into` row by row from the entry. 0; -30900 without the host's basic suite; -4096 when
// nothing is stored; else the first host error (the rows that could be read are loaded all the same).
// An item the entry lacks, or a colour item of the wrong length, leaves its field as it was.
int ReadRegistryParameters(Parameters* into);

// live: store every row of gParams. Otherwise store gParams' dialog-state rows over what is stored
// (or over the defaults when nothing is). Same codes as the read.
int WriteRegistryParameters(bool live);
