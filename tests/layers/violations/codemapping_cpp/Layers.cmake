set(CODEMAPPING_LAYERS support host mapping "sync,validation" legacy frame)
