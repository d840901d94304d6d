trace off
trace value 'N'
options 'NOSUCH'
say 'ok'
