// Every piece of state the process shares between scenes (progress record, shader table,
// asset database, timers, resources cache, native bridge, the shell's counters, input and
// device queries), put back as a new process finds it. The scripted game's restart uses it.
#pragma once

// Forgets all shared static state. The current store is closed without writing what was not
// flushed (as a killed process would); the caller opens the next one.
void ResetProcessState();
