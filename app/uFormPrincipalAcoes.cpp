/*
 * Gives the window's handlers and the CarregaConfig and GravaConfig methods bodies that do
 * nothing; calling any of them, through a connection or directly, returns at once.
 */
#include "uFormPrincipal.h"

// The window's handlers and the two configuration methods.

void TFormPrincipal::FormShow()
{
}

void TFormPrincipal::Ac_SalvarExecute()
{
}

void TFormPrincipal::Ac_CancelarExecute()
{
}

void TFormPrincipal::btnFecharClick()
{
}

void TFormPrincipal::SpeedButton3Click()
{
}

void TFormPrincipal::SpeedButton1Click()
{
}

void TFormPrincipal::btCorEstClick()
{
}

void TFormPrincipal::btCorTextosClick()
{
}

void TFormPrincipal::CarregaConfig()
{
}

void TFormPrincipal::GravaConfig()
{
}
