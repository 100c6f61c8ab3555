#pragma once

class TFormSenha;
class TFormCor;

// The password and colour dialogs exist only while they are shown; these hold
// them meanwhile and are set back to nullptr when the dialog is destroyed.
extern TFormSenha *FormSenha;
extern TFormCor *FormCor;
