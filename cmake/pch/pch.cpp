// The unit that builds a precompiled header.
