#!/usr/bin/env python3
"""Makes CdPostal.txt, the shipped list of French postal codes, from codes-postaux.json
(the npm package codes-postaux, MIT licence: see codes-postaux.LICENSE).

Each line: the postal code in characters 1 to 5, two blanks, then the routing label in
upper case with the words Saint and Sainte written ST and STE; Windows-1252, CR LF.
Lines are sorted by code then label; a line that would repeat the one before is left out.

    python3 data/make_cdpostal.py path/to/codes-postaux.json [data/CdPostal.txt]
"""
import json
import os
import re
import sys


def libelle(texte):
    texte = texte.upper()
    texte = re.sub(r"\bSAINTE\b", "STE", texte)
    texte = re.sub(r"\bSAINT\b", "ST", texte)
    return " ".join(texte.split())


def lignes(rangs):
    vues = set()
    for code, nom in sorted((r["codePostal"], libelle(r["libelleAcheminement"])) for r in rangs):
        if len(code) != 5 or not nom:
            raise ValueError("ligne inattendue : %r %r" % (code, nom))
        ligne = code + "  " + nom
        if ligne not in vues:
            vues.add(ligne)
            yield ligne


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sortie = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "CdPostal.txt")
    with open(sys.argv[1], encoding="utf-8") as f:
        rangs = json.load(f)
    texte = "".join(l + "\r\n" for l in lignes(rangs))
    with open(sortie, "wb") as f:
        f.write(texte.encode("cp1252"))


if __name__ == "__main__":
    main()
