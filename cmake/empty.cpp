// An empty layer has no code of its own yet.
