/*
 * Defines the two dialog globals; both start as nullptr.
 */
#include "DialogGlobals.h"

TFormSenha *FormSenha = nullptr;
TFormCor *FormCor = nullptr;
