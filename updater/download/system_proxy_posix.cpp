/*
 * Without system proxy settings, every address goes direct.
 */
#include "updater/download/system_proxy.h"

ProxyRoute SystemProxyFor(const HttpAddress&) { return {}; }
