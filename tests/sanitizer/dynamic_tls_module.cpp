// A library with a thread-local slot. Loaded with dlopen, its slot lives in dynamic
// thread-local storage, which the C library allocates with malloc on the thread's first use.

extern "C" void** NimbetDynamicTlsSlot() {
  static thread_local void* slot = nullptr;
  return &slot;
}
