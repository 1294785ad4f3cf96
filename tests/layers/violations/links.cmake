# What the configure step would write for libraries that link against the layer order.
set(LAYER_TARGETS codemapping_support codemapping_host codemapping_mapping codemapping_sync codemapping_validation
                  codemapping_legacy)
set(LINKS_codemapping_support "vantor")
set(LINKS_codemapping_host "vantor")
set(LINKS_codemapping_mapping "codemapping_host;codemapping_legacy")
set(LINKS_codemapping_sync "codemapping_mapping;codemapping_validation")
set(LINKS_codemapping_validation "codemapping_mapping;codemapping_cpp")
set(LINKS_codemapping_legacy "codemapping_mapping;Boost::headers;$<LINK_ONLY:codemapping_frame>")
set(LINKS_vantor "Boost::headers;codemapping_host")
set(INCLUDES_vantor "${CMAKE_CURRENT_LIST_DIR}/libvantor/include;${CMAKE_CURRENT_LIST_DIR}/codemapping_cpp")
