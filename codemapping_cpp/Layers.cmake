# The plug-in's layers, bottom first: each folder is a layer, and a layer may use only layers
# listed before it (and libvantor, below them all). Layers in one entry ("sync,validation")
# stand side by side and do not use each other. CMakeLists.txt builds a library per layer; the
# test LayerCheck holds the sources' includes and the libraries' links to this order.
set(CODEMAPPING_LAYERS support host calls mapping classes "sync,validation" legacy frame)
