// A shared object that exports nothing: in a test root it stands for a library that lost every
// export (a binder then finds the file but no name).

namespace {
__attribute__((used)) int g_unused = 0;
}  // namespace
