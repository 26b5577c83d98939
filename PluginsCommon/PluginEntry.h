// The selector handlers behind PluginMain; they work on the globals of PluginGlobals.h.
#pragma once

#include "Platform/HostAPI/HostAPI.h"

extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, void* record,
                                                                  intptr_t* data, int16_t* result);

// Always resets both records to their defaults.
void DoParameters();
// Keeps existing records; caps the host's memory use.
void DoPrepare();
// One run: registry, descriptor, dialog, then apply or restore. Before the registry read, every
// byte of Parameters that no table carries is taken from a scratch InitParameters record, so the
// fields a plug-in derives from the host (image kind, filter case) describe this run's image.
void DoStart();
