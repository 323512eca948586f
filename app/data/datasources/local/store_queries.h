#pragma once
// Every cached record with its query.

#include "data/datasources/local/producto_cache_query.h"
#include "data/datasources/local/categoria_cache_query.h"
#include "data/datasources/local/grupo_modificador_cache_query.h"
#include "data/datasources/local/mesa_cache_query.h"
#include "data/datasources/local/area_mesa_cache_query.h"
#include "data/datasources/local/seccion_cache_query.h"
#include "data/datasources/local/venta_cache_query.h"
#include "data/datasources/local/grupo_negocio_cache_query.h"
#include "data/datasources/local/erp_categoria_cache_query.h"
#include "data/datasources/local/erp_transaccion_cache_query.h"
