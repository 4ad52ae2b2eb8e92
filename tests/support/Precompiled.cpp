// The source the test programs' shared precompiled header is built with.
