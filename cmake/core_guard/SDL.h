// Shadows the platform header for world/ and render/, which must stay platform-free.
#error "world/ and render/ must not include platform headers"
