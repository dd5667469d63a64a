/* Stands for a port's own library of the same name as one of ours. */
int port_platform_ready(void) {
    return 1;
}
