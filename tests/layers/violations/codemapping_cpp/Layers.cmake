set(CODEMAPPING_LAYERS host mapping "sync,validation" legacy frame)
