"""The form compiler. docs/forms.md describes its language.

syntax turns files into a tree of lines, reader turns that into the model, and ifr, image and symbols write it out.
"""
