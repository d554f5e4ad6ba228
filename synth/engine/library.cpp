// libNivla.so is the engine archive linked whole; its exports are defined in exports.cpp.
