#pragma once
// Granularity of the console's period window. Declared order matters.

enum class ErpPeriodoFiltro { dia, semana, mes, anio, periodo };
