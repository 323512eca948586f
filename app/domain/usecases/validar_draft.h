#pragma once
// Checks shared by creating and editing an order, in this order: no lines,
// delivery without customer or address (only absence counts), scheduled
// without date. Raises the matching sale error.

struct VentaDraft;

void validarDraft(const VentaDraft& draft);
