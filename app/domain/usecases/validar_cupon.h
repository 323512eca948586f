#pragma once
// Checks of a coupon before it is written, in this order: empty code, value
// not above 0, maximum uses not above 0. Raises ArgumentException. The code is
// tested exactly as received (a code of spaces passes).

struct Cupon;

void validarCupon(const Cupon& cupon);
