# Suites that need a process of their own (process-wide state such as the logger
# must start fresh). Each runs as its own CTest test; the ordinary run of the
# folder's executable leaves every suite whose name contains "Isolated" out.
tarvo_isolated_test(kernel LoggerIsolated ENV "TK_LOG_CONFIG=+stdout -debug +html")
tarvo_isolated_test(kernel HostIsolated)
tarvo_isolated_test(widgets ButtonPicturesIsolated)
tarvo_isolated_test(objects FurniturePicturesIsolated)
tarvo_isolated_test(scene HierarchyBuildIsolated)
